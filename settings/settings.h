// Where the settings file lies and what it says.
#ifndef GPIOCHECK_SETTINGS_SETTINGS_H
#define GPIOCHECK_SETTINGS_SETTINGS_H

#include <stddef.h>
#include <stdint.h>

struct GpioSettings {
  int32_t gpio;
  int32_t delayTime;
  // Whether the pin is to be exercised: the file gives a pin, and neither
  // number would read as other than the one written. Else none is touched.
  bool exercisePin;
};

extern const char kSettingsFileName[];

// Puts a file name after the directory part of an executable's path (cut
// after the last separator; no separator leaves the bare name). False, with
// an empty text, when the result does not fit the buffer.
bool ComposePathBeside(const char* executablePath, char separator, const char* fileName, char* buffer, size_t capacity);

// The full path of a file beside the running executable. False, with an
// empty text, when the executable's path cannot be had or the result does
// not fit the buffer or the system's path limit.
bool PathBesideExecutable(const char* fileName, char* buffer, size_t capacity);

// The settings file beside the running executable, into a buffer of
// kPlatformPathCapacity bytes (UTF-8 on Windows); false when there is none
// to be had.
bool SettingsPath(char* buffer, size_t capacity);

// The settings file as the user names it (links resolved), for the lines
// that speak of it; "GPIOSet.ini beside the program" when it has no path.
void ShownSettingsPath(char* buffer, size_t capacity);

// The pin number and the delay. A delay that is missing or no number
// reads as 0; a pin that is missing or no number, or either with more
// after its number than Windows reads, leaves the pin alone. What was not
// read is said on standard error.
GpioSettings LoadGpioSettings();

#endif
