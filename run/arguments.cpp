#include <stdio.h>
#include <string.h>

#include "report/notice.h"
#include "run/gpiocheck.h"
#include "run/tovcalls.h"

namespace {

const char kUsage[] =
    "Usage: gpiocheck\n"
    "Checks one Super I/O GPIO pin through the board's TovCore library: shows the\n"
    "library's version, the BIOS version and the platform name, then the pin's\n"
    "state; drives the pin low, shows it, waits, drives it high and shows it again.\n"
    "\n"
    "The pin and the wait come from GPIOSet.ini beside the program:\n"
    "  [GPIOSETTINGS]\n"
    "  GPIO=5            the pin number, as the board's library numbers its pins\n"
    "  DELAYTIME=500     how long the pin is held low, in milliseconds\n"
    "\n"
    "Any other argument is ignored. Settings that were not read, a pin the library\n"
    "refused and a report that could not be written are said on standard error.\n"
    "The exit status is 0.\n"
    "\n"
    "  --help, -h, /?    show this and exit, without touching the board\n"
    "  --version         show the program's and the library's versions and exit\n";

enum Request { kRun, kHelp, kVersion };

Request RequestOf(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0 || strcmp(argument, "/?") == 0) return kHelp;
    if (strcmp(argument, "--version") == 0) return kVersion;
  }
  return kRun;
}

}  // namespace

bool AnswerHelpOrVersion(int argc, char** argv) {
  const Request request = RequestOf(argc, argv);
  if (request == kRun) return false;
  if (request == kHelp) {
    fputs(kUsage, stdout);
  } else {
    // The one operation the library allows before it is started.
    int32_t version[4] = {0, 0, 0, 0};
    TovLibDllGetVersion(&version[0], &version[1], &version[2], &version[3]);
    printf("gpiocheck %s\nTovCore library %d.%d.%d.%d\n",
           GPIOCHECK_VERSION,
           static_cast<int>(version[0]),
           static_cast<int>(version[1]),
           static_cast<int>(version[2]),
           static_cast<int>(version[3]));
  }
  FinishReport();
  return true;
}
