#include "settings/settings.h"

#include <stdio.h>
#include <string.h>

#include "platform/platform.h"
#include "report/notice.h"

const char kSettingsFileName[] = "GPIOSet.ini";

bool ComposePathBeside(const char* executablePath, char separator, const char* fileName, char* buffer,
                       size_t capacity) {
  if (capacity == 0) return false;
  const char* lastSeparator = strrchr(executablePath, separator);
  const size_t directoryLength = lastSeparator == nullptr ? 0 : static_cast<size_t>(lastSeparator - executablePath) + 1;
  const size_t nameLength = strlen(fileName);
  if (directoryLength >= capacity || nameLength >= capacity - directoryLength) {
    buffer[0] = '\0';
    return false;
  }
  memcpy(buffer, executablePath, directoryLength);
  memcpy(buffer + directoryLength, fileName, nameLength + 1);
  return true;
}

bool PathBesideExecutable(const char* fileName, char* buffer, size_t capacity) {
  char executable[kPlatformPathCapacity];
  if (!PlatformExecutablePath(executable, sizeof executable)) {
    if (capacity > 0) buffer[0] = '\0';
    return false;
  }
  // A program renamed shorter than the file may itself fit the system's
  // limit while the file's path does not.
  if (!ComposePathBeside(executable, kPlatformPathSeparator, fileName, buffer, capacity)) return false;
  if (PlatformPathFits(buffer)) return true;
  buffer[0] = '\0';
  return false;
}

bool SettingsPath(char* buffer, size_t capacity) { return PathBesideExecutable(kSettingsFileName, buffer, capacity); }

void ShownSettingsPath(char* buffer, size_t capacity) {
  char path[kPlatformPathCapacity];
  if (SettingsPath(path, sizeof path)) {
    PlatformResolvedPath(path, buffer, capacity);
  } else if (capacity > 0) {
    snprintf(buffer, capacity, "%s beside the program", kSettingsFileName);
  }
}

namespace {

const char kSection[] = "GPIOSETTINGS";
// Said whenever the settings give no pin: on a board, a pin nobody chose
// must never be driven.
const char kNoPin[] = "no pin is chosen, so none was touched";

// Why a value that starts with a number must not be used: it reads as
// another number than the one written ("7.4" as pin 7, "1,000" as a 1 ms
// pulse, 4294967370 as pin 74). Null when it may.
const char* Misread(const ProfileAnswer& answer) {
  if (answer.found != kProfileFound) return nullptr;
  switch (ProfileWholeNumber(answer.value)) {
    case kProfileNotWhole:
      return "is not a whole number";
    case kProfileTooLarge:
      return "does not fit 32 bits";
    case kProfileWhole:
      break;
  }
  return nullptr;
}

void ReportPinNotGiven(const char* path, const ProfileAnswer& gpio) {
  if (gpio.found == kProfileNoFile) {
    PrintNotice("settings not read: cannot read %s; %s", path, kNoPin);
  } else if (gpio.found == kProfileNoSection) {
    PrintNotice("%s has no section [%s]: %s", path, kSection, kNoPin);
  } else if (gpio.found == kProfileNoKey) {
    PrintNotice("%s has no value for GPIO in [%s]: %s", path, kSection, kNoPin);
  } else {
    char shown[kShownTextCapacity];
    ShowableText(gpio.value, shown, sizeof shown);
    const char* misread = Misread(gpio);
    PrintNotice("%s gives GPIO=%s in [%s], which %s: %s",
                path,
                shown,
                kSection,
                misread != nullptr ? misread : "is not a number",
                kNoPin);
  }
}

// With a pin given: true when the delay may be used. One missing or no
// number is no wait, and said so; one that would read as less, or as
// other, than written leaves the pin alone, so that no pulse is shorter
// than the one asked for.
bool ReportDelay(const char* path, const ProfileAnswer& delayTime) {
  char shown[kShownTextCapacity];
  ShowableText(delayTime.value, shown, sizeof shown);
  const char* misread = Misread(delayTime);
  if (misread != nullptr) {
    PrintNotice("%s gives DELAYTIME=%s in [%s], which %s: no pin was touched", path, shown, kSection, misread);
    return false;
  }
  if (delayTime.found == kProfileNotANumber) {
    PrintNotice("%s gives DELAYTIME=%s in [%s], which is not a number: it reads as 0", path, shown, kSection);
  } else if (delayTime.found != kProfileFound) {
    // Also a file changed between the two reads.
    PrintNotice("%s has no value for DELAYTIME in [%s]: it reads as 0", path, kSection);
  }
  return true;
}

}  // namespace

GpioSettings LoadGpioSettings() {
  GpioSettings settings{0, 0, false};
  char path[kPlatformPathCapacity];
  if (!SettingsPath(path, sizeof path)) {
    PrintNotice("settings not read: the path of %s beside the program is too long or cannot be had; %s",
                kSettingsFileName,
                kNoPin);
    return settings;
  }
  // The lines name the file the user edits, not a link beside the program.
  char shown[kPlatformPathCapacity];
  PlatformResolvedPath(path, shown, sizeof shown);
  ProfileAnswer gpio{kProfileFound, ""};
  settings.gpio = static_cast<int32_t>(PlatformProfileInt(kSection, "GPIO", 0, path, &gpio));
  if (gpio.found != kProfileFound || Misread(gpio) != nullptr) {
    ReportPinNotGiven(shown, gpio);
    settings.gpio = 0;
    return settings;
  }
  ProfileAnswer delayTime{kProfileFound, ""};
  settings.delayTime = static_cast<int32_t>(PlatformProfileInt(kSection, "DELAYTIME", 0, path, &delayTime));
  settings.exercisePin = ReportDelay(shown, delayTime);
  return settings;
}
