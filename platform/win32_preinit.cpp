// Linked into the program only. Windows runs the start-up of the libraries
// the program imports (TovCore.dll's among them) before any code of the
// program's own; this runs right after the C runtime's start, before main.
// A stop from then on ends the run as every other stop does.
#include "platform/platform.h"

namespace {

__attribute__((constructor(101))) void PrepareEarly() { PlatformPrepareProcess(); }

}  // namespace
