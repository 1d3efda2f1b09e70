// Preloaded into gpiocheck in the guest: before the calls the test names,
// the program stops itself, so the test can look at the line from the
// kernel's side at that very point and then let it go on. It forwards every
// call unchanged to the board library; it decides nothing.
//   GPIOCHECK_PAUSE="read2 release": before the second pin read, and before
//   the library's release. Each stop's name is first added as a line to
//   the file GPIOCHECK_PAUSE_LOG names, so the onlooker knows which it is.
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "run/tovcore.h"

namespace {

int g_reads = 0;

// Whether `word` is one of the blank-separated words of GPIOCHECK_PAUSE.
bool Wanted(const char* word) {
  const char* list = getenv("GPIOCHECK_PAUSE");
  if (list == nullptr) return false;
  const size_t length = strlen(word);
  for (const char* at = strstr(list, word); at != nullptr; at = strstr(at + 1, word)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

void PauseAt(const char* word) {
  if (!Wanted(word)) return;
  const char* logPath = getenv("GPIOCHECK_PAUSE_LOG");
  FILE* log = logPath != nullptr ? fopen(logPath, "a") : nullptr;
  if (log != nullptr) {
    fprintf(log, "%s\n", word);
    fclose(log);
  }
  kill(getpid(), SIGSTOP);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));  // NOLINT: a symbol's address, as dlsym gives it
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool TovLibGetSioGpioValue(int32_t gpio, GpioStatus* status) {
  ++g_reads;
  if (g_reads == 2) PauseAt("read2");
  static const auto next = Next<bool (*)(int32_t, GpioStatus*)>("TovLibGetSioGpioValue");
  return next(gpio, status);
}

__attribute__((visibility("default"))) bool TovLibDllUnInit(void) {
  PauseAt("release");
  static const auto next = Next<bool (*)()>("TovLibDllUnInit");
  return next();
}

}  // extern "C"
