// Calls the board library the way no run of gpiocheck does, in the guest:
// before its start, with state codes the run never passes, the input codes,
// a short buffer, no record, after its release, a line someone else holds
// asked for twice in one start and once in the next. One line a call: the
// call, its result, the last-error code and, for reads, the state.
//   library_calls LIBRARY PIN NO_LINE_PIN HELD_PIN
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include "run/tovtypes.h"

namespace {

struct Library {
  bool (*init)();
  bool (*unInit)();
  int32_t (*lastError)();
  bool (*bios)(char*, uint32_t*);
  bool (*get)(int32_t, GpioStatus*);
  bool (*set)(int32_t, int32_t);
};

template <typename Function>
bool Bind(void* handle, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(handle, name));  // NOLINT: a symbol's address, as dlsym gives it
  return *function != nullptr;
}

void Show(const Library& library, const char* call, bool result) {
  printf("%s -> %d 0x%04X\n", call, result ? 1 : 0, static_cast<unsigned>(library.lastError()));
}

void Read(const Library& library, const char* call, int32_t pin) {
  GpioStatus status{0, 0};
  const bool result = library.get(pin, &status);
  printf("%s -> %d 0x%04X state %d\n",
         call,
         result ? 1 : 0,
         static_cast<unsigned>(library.lastError()),
         static_cast<int>(status.state));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: library_calls LIBRARY PIN NO_LINE_PIN HELD_PIN\n");
    return 2;
  }
  void* handle = dlopen(argv[1], RTLD_NOW);
  Library library{};
  if (handle == nullptr || !Bind(handle, "TovLibDllInit", &library.init) ||
      !Bind(handle, "TovLibDllUnInit", &library.unInit) || !Bind(handle, "TovLibDllGetLastError", &library.lastError) ||
      !Bind(handle, "TovLibGetBIOSVersion", &library.bios) || !Bind(handle, "TovLibGetSioGpioValue", &library.get) ||
      !Bind(handle, "TovLibSetSioGpioValue", &library.set)) {
    fprintf(stderr, "library_calls: %s\n", dlerror());
    return 2;
  }
  const auto pin = static_cast<int32_t>(strtol(argv[2], nullptr, 10));
  const auto noLine = static_cast<int32_t>(strtol(argv[3], nullptr, 10));
  const auto held = static_cast<int32_t>(strtol(argv[4], nullptr, 10));

  Read(library, "read before start", pin);
  Show(library, "drive before start", library.set(pin, ESCORE_GPIO_OUTPUT_LOW));
  Show(library, "start", library.init());
  uint32_t length = 0;
  Show(library, "BIOS size", library.bios(nullptr, &length));
  char buffer[256] = {};
  uint32_t shorter = length - 1;
  Show(library, "BIOS fill one short", library.bios(buffer, &shorter));
  Show(library, "BIOS no length", library.bios(buffer, nullptr));
  const int32_t refused[] = {0, 1, 2, 3, 64, -16};
  for (const int32_t state : refused) {
    char call[32];
    snprintf(call, sizeof call, "set state %d", static_cast<int>(state));
    Show(library, call, library.set(pin, state));
  }
  Read(library, "read untouched", pin);
  Show(library, "set input high", library.set(pin, ESCORE_GPIO_INPUT_HIGH));
  Read(library, "read input", pin);
  Show(library, "set output high", library.set(pin, ESCORE_GPIO_OUTPUT_HIGH));
  Read(library, "read output", pin);
  Show(library, "set input low", library.set(pin, ESCORE_GPIO_INPUT_LOW));
  Read(library, "read input again", pin);
  Show(library, "read with no record", library.get(pin, nullptr));
  Show(library, "set pin with no line", library.set(noLine, ESCORE_GPIO_OUTPUT_LOW));
  Read(library, "read held", held);
  Show(library, "set held", library.set(held, ESCORE_GPIO_OUTPUT_LOW));
  Show(library, "release", library.unInit());
  Read(library, "read after release", pin);
  Show(library, "start again", library.init());
  Read(library, "read held after the new start", held);
  Show(library, "release again", library.unInit());
  dlclose(handle);
  return 0;
}
