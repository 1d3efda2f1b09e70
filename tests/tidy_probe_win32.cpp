// A deliberate finding in Windows code: the lint step of the Windows trees
// checks that clang-tidy reports it, so that a run that cannot parse
// <windows.h> for the mingw target cannot pass for a clean tree. Built by
// nothing.
#include <windows.h>

void TidyProbeWin32() {
  const HANDLE probe = nullptr;  // const applies to the pointer, not the object
  (void)probe;
}
