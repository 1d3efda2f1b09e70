/*
 * Implements the platform layer for tests on one shared FakePlatform: stop checks, finished runs,
 * clears and sleeps are counted or recorded there. The clock moves only when a sleep adds
 * waitedMicros. Profile reads still parse a real file.
 */
#include "tests/fake_platform.h"

#include <stdio.h>
#include <string.h>

#include "platform/platform.h"
#include "platform/profile.h"
#include "tests/support.h"

// A function-local static, so every call returns the same instance, and its state carries over
// until a test overwrites it.
FakePlatform& Fake() {
  static FakePlatform fake;
  return fake;
}

const char kPlatformPathSeparator = '/';

void PlatformPrepareProcess() {}

bool PlatformStopRequested() {
  ++Fake().looks;
  // Each call counts as a look; with stopAtLook 3, calls one and two return false and later calls
  // return true.
  return Fake().stopAtLook > 0 && Fake().looks >= Fake().stopAtLook;
}

void PlatformRunFinished() { ++Fake().finished; }

bool PlatformExecutablePath(char* buffer, size_t capacity) {
  const std::string& path = Fake().executablePath;
  // The size must be strictly less than capacity so the terminator fits: a 5-character path needs
  // capacity 6.
  if (Fake().executablePathFails || path.size() >= capacity) {
    buffer[0] = '\0';
    return false;
  }
  memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

bool PlatformPathFits(const char*) { return true; }

void PlatformResolvedPath(const char* path, char* buffer, size_t capacity) {
  if (capacity > 0) snprintf(buffer, capacity, "%s", path);
}

uint32_t PlatformProfileInt(const char* section, const char* key, int32_t fallback, const char* path,
                            ProfileAnswer* answer) {
  if (!std::filesystem::is_regular_file(path)) {
    if (answer != nullptr) *answer = ProfileAnswer{kProfileNoFile, ""};
    // Returns the signed fallback reinterpreted as unsigned, so -1 comes back as 0xFFFFFFFF.
    return static_cast<uint32_t>(fallback);
  }
  const std::string contents = ReadFile(path);
  return ProfileIntFromData(contents.data(), contents.size(), section, key, fallback, answer);
}

void PlatformWriteError(const char* text) { fputs(text, stderr); }

bool PlatformOutputWasClosed() { return Fake().outputWasClosed; }

void PlatformWriteOutput(const char* text) { fputs(text, stdout); }

void PlatformArgumentText(const char* argument, char* buffer, size_t capacity) {
  if (capacity > 0) snprintf(buffer, capacity, "%s", argument);
}

bool PlatformOutputIsConsole() { return Fake().outputIsConsole; }

void PlatformClearConsole() { ++Fake().clears; }

bool PlatformSleep(uint32_t milliseconds) {
  Fake().sleeps.push_back(milliseconds);
  // The clock advances by waitedMicros whatever duration was asked, so a 500 ms sleep with
  // waitedMicros 0 leaves it unchanged.
  Fake().clock += Fake().waitedMicros;
  return !Fake().waitInterrupted;
}

uint64_t PlatformMonotonicMicros() { return Fake().clock; }
