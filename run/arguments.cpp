#include <stdio.h>
#include <string.h>

#include "platform/platform.h"
#include "report/notice.h"
#include "run/gpiocheck.h"
#include "run/tovcalls.h"
#include "settings/settings.h"

namespace {

// %s: the settings file the run reads.
const char kUsage[] =
    "Usage: gpiocheck [--help | --version]\n"
    "Checks one Super I/O GPIO pin through the board's TovCore library: shows the\n"
    "library's version, the BIOS version and the platform name, then the pin's\n"
    "state; drives the pin low, shows it, waits, drives it high and shows it again.\n"
    "\n"
    "The pin and the wait come from %s:\n"
    "  [GPIOSETTINGS]\n"
    "  GPIO=74           the pin: bank times ten plus the bit (GPIO74: bank 7, bit 4)\n"
    "  DELAYTIME=500     how long the pin is held low, in milliseconds\n"
    "\n"
    "Without a pin there, no pin is touched. Settings that were not read, a pin the\n"
    "library refused and a report that could not be written are said on standard\n"
    "error. The exit status is 0; 2 for an argument the program does not take.\n"
    "\n"
    "  --help, -h, /?    show this and exit, without touching the board\n"
    "  --version         show the program's and the library's versions and exit\n";

// %s: the settings file.
const char kShortUsage[] =
    "Usage: gpiocheck [--help | --version]\n"
    "Without arguments, drives the GPIO pin set in %s low, waits and drives it\n"
    "high, through the board's TovCore library; gpiocheck --help tells more.\n";

enum Request { kRun, kHelp, kVersion, kUnknown };

Request RequestOf(const char* argument) {
  if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0 || strcmp(argument, "/?") == 0) return kHelp;
  if (strcmp(argument, "--version") == 0) return kVersion;
  return kUnknown;
}

void ShowVersions() {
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

// A usage (kUsage or kShortUsage) with the settings file the run reads,
// shown as a line on standard error would show it.
void WriteUsage(const char* usage, void (*write)(const char* text)) {
  char settings[kPlatformPathCapacity];
  ShownSettingsPath(settings, sizeof settings);
  ShowableText(settings, settings, sizeof settings);
  char text[sizeof kUsage + kPlatformPathCapacity];
  snprintf(text, sizeof text, usage, settings);
  write(text);
}

}  // namespace

bool AnswerArguments(int argc, char** argv, int* status) {
  *status = 0;
  Request request = kRun;
  // A mistyped option must never run the pin: any argument not taken is
  // refused, wherever it stands; otherwise the first one decides.
  for (int i = 1; i < argc; ++i) {
    const Request asked = RequestOf(argv[i]);
    if (asked == kUnknown) {
      char argument[kPlatformPathCapacity];
      PlatformArgumentText(argv[i], argument, sizeof argument);
      char shown[kShownTextCapacity];
      ShowableText(argument, shown, sizeof shown);
      PrintNotice("unknown argument '%s': nothing was touched", shown);
      WriteUsage(kShortUsage, PlatformWriteError);
      *status = kUsageStatus;
      return true;
    }
    if (request == kRun) request = asked;
  }
  if (request == kRun) return false;
  if (request == kHelp) {
    WriteUsage(kUsage, PlatformWriteOutput);
  } else {
    ShowVersions();
  }
  FinishReport();
  return true;
}
