#include "settings/settings.h"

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

namespace {

const char kSection[] = "GPIOSETTINGS";

// A value from the file as it may be shown on a terminal: control
// characters (an escape sequence, say) as '?', and no character left cut in
// half where the reader cut the value.
void ShowableValue(const char* value, char (&shown)[kProfileShownLength + 1]) {
  size_t n = 0;
  for (; n < kProfileShownLength && value[n] != '\0'; ++n) {
    const unsigned char c = static_cast<unsigned char>(value[n]);
    shown[n] = c < 0x20 || c == 0x7F ? '?' : value[n];
  }
  shown[n] = '\0';
  if (n < kProfileShownLength) return;
  // At the cut: drop a last sequence shorter than its lead byte says.
  size_t lead = n;
  while (lead > 0 && (static_cast<unsigned char>(shown[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return;
  const unsigned char first = static_cast<unsigned char>(shown[lead - 1]);
  const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (n - (lead - 1) < length) shown[lead - 1] = '\0';
}

// Settings that were not what the run reads are said on standard error, one
// line each: on a board, pin 0 is a pin nobody chose.
void ReportSettings(const char* path, const ProfileAnswer& gpio, const ProfileAnswer& delayTime) {
  if (gpio.found == kProfileNoFile || delayTime.found == kProfileNoFile) {
    PrintNotice("settings not read: cannot read %s; pin 0 and no wait follow", path);
  } else if (gpio.found == kProfileNoSection || delayTime.found == kProfileNoSection) {
    PrintNotice("%s has no section [%s]: GPIO and DELAYTIME read as 0", path, kSection);
  } else {
    const struct {
      const char* key;
      const ProfileAnswer& answer;
    } keys[] = {{"GPIO", gpio}, {"DELAYTIME", delayTime}};
    for (const auto& k : keys) {
      if (k.answer.found == kProfileNoKey) {
        PrintNotice("%s has no value for %s in [%s]: it reads as 0", path, k.key, kSection);
      } else if (k.answer.found == kProfileNotANumber) {
        char shown[sizeof k.answer.value];
        ShowableValue(k.answer.value, shown);
        PrintNotice("%s gives %s=%s in [%s], which is not a number: it reads as 0", path, k.key, shown, kSection);
      }
    }
  }
}

}  // namespace

GpioSettings LoadGpioSettings() {
  GpioSettings settings{0, 0};
  char path[kPlatformPathCapacity];
  if (!SettingsPath(path, sizeof path)) {
    PrintNotice(
        "settings not read: the path of GPIOSet.ini beside the program is too long or cannot be had; pin 0 and no wait "
        "follow");
    return settings;
  }
  ProfileAnswer gpio{kProfileFound, ""};
  ProfileAnswer delayTime{kProfileFound, ""};
  settings.gpio = static_cast<int32_t>(PlatformProfileInt(kSection, "GPIO", 0, path, &gpio));
  settings.delayTime = static_cast<int32_t>(PlatformProfileInt(kSection, "DELAYTIME", 0, path, &delayTime));
  ReportSettings(path, gpio, delayTime);
  return settings;
}
