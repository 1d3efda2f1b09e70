// Linked into the program only: a shared library may not have a
// .preinit_array, and the entries there run before any library's
// initialiser, which may open a file of its own or take seconds to probe
// its hardware. A stop from then on ends the run as every other stop does.
#include "platform/platform.h"

namespace {

void PrepareBeforeLibraries(int, char**, char**) {
  PlatformOpenStandardDescriptors();
  PlatformPrepareProcess();
}

}  // namespace

__attribute__((section(".preinit_array"), used)) void (*const kPrepareBeforeLibraries)(int, char**,
                                                                                       char**) = PrepareBeforeLibraries;
