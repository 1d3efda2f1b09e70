#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "platform/platform.h"
#include "platform/profile.h"

const char kPlatformPathSeparator = '\\';

// Windows 10 1803 and later; older headers lack it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// The timed wait ends this much before the deadline and the rest is spun on
// the performance counter: a high-resolution timer and a wait at 1 ms
// resolution both come back within it. It bounds the CPU time a wait spins.
const uint64_t kSpinMarginMicros = 2000;
// Without a high-resolution timer, waits at the default 15.6 ms tick may come
// back a tick late; only this last stretch runs at 1 ms resolution, since
// raising it is a change to the whole system on older Windows.
const uint64_t kFineStretchMicros = 40000;

HANDLE g_stopEvent = nullptr;      // set by an interrupt; ends the wait
HANDLE g_finishedEvent = nullptr;  // set when the run has closed the library
volatile LONG g_stopRequested = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  const bool again = InterlockedExchange(&g_stopRequested, 1) != 0;
  // A second Ctrl-C or Ctrl-Break goes to the default handler, which ends
  // the process.
  if (again && event != CTRL_CLOSE_EVENT) return FALSE;
  SetEvent(g_stopEvent);
  // Windows ends the process when this returns: let the run close the
  // library first.
  if (event == CTRL_CLOSE_EVENT) WaitForSingleObject(g_finishedEvent, 5000);
  return TRUE;
}

bool Stopped() { return InterlockedCompareExchange(&g_stopRequested, 0, 0) != 0; }

// Windows' own path limit, in UTF-16 units, terminating zero included.
const DWORD kWidePathCapacity = MAX_PATH;

// A UTF-8 path as UTF-16 for the wide operations; false when it does not
// fit the Windows path limit.
bool WidePath(const char* path, wchar_t (&wide)[kWidePathCapacity]) {
  return MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, kWidePathCapacity) != 0;
}

// Writes UTF-8 text to a standard stream at once, after what the stream
// holds. A console gets the characters: the C runtime would hand it the
// bytes to read in its code page, and a folder's name outside ASCII would
// come out garbled. A file or a pipe gets the bytes, flushed, since the C
// runtime buffers even standard error there.
void WriteStandard(DWORD which, FILE* stream, const char* text) {
  fflush(stream);
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode) != 0) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    wchar_t* wide = units > 1 ? static_cast<wchar_t*>(malloc(sizeof(wchar_t) * static_cast<size_t>(units))) : nullptr;
    DWORD written = 0;
    const bool shown = wide != nullptr && MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, units) == units &&
                       WriteConsoleW(handle, wide, static_cast<DWORD>(units - 1), &written, nullptr) != 0;
    free(wide);
    if (shown) return;
  }
  fputs(text, stream);
  fflush(stream);
}

// Waits on the stop event for whole milliseconds until `until`.
void WaitCoarse(uint64_t until) {
  for (uint64_t now = PlatformMonotonicMicros(); !Stopped() && now < until; now = PlatformMonotonicMicros()) {
    const uint64_t rest = (until - now) / 1000u;
    const DWORD wait = rest > 0xFFFFFFF0u ? 0xFFFFFFF0u : rest == 0 ? 1 : static_cast<DWORD>(rest);
    if (g_stopEvent != nullptr) {
      WaitForSingleObject(g_stopEvent, wait);
    } else {
      Sleep(wait);
    }
  }
}

typedef HANDLE(WINAPI* CreateTimerEx)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);

// Waits until `until` on a high-resolution timer; false when none can be had.
bool WaitOnTimer(uint64_t until) {
  // Looked up rather than imported, so that the program still starts on a
  // Windows older than Vista, which lacks it.
  CreateTimerEx create = reinterpret_cast<CreateTimerEx>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateWaitableTimerExW")));
  if (create == nullptr) return false;
  HANDLE timer = create(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  if (timer == nullptr) return false;
  const uint64_t now = PlatformMonotonicMicros();
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>((until > now ? until - now : 0) * 10u);  // relative, in 100 ns
  bool ok = SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) != 0;
  if (ok) {
    HANDLE handles[2] = {timer, g_stopEvent};
    ok = WaitForMultipleObjects(g_stopEvent != nullptr ? 2 : 1, handles, FALSE, INFINITE) != WAIT_FAILED;
  }
  CloseHandle(timer);
  return ok;
}

typedef UINT(WINAPI* TimePeriod)(UINT);

struct TimePeriods {
  TimePeriod begin;
  TimePeriod end;
};

// timeBeginPeriod and timeEndPeriod, looked up once. winmm.dll is not one of
// Windows' known DLLs: by its bare name, at load time too, it and then what
// it loads in turn would be looked for in the program's folder first. So it
// is loaded by its full path, with its own folder searched for the rest.
// Only the fallback wait needs them.
TimePeriods WinmmTimePeriods() {
  static const TimePeriods periods = [] {
    TimePeriods found{nullptr, nullptr};
    wchar_t path[MAX_PATH + 16];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return found;
    wcscpy(path + length, L"\\winmm.dll");
    const HMODULE winmm = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (winmm == nullptr) return found;
    found.begin = reinterpret_cast<TimePeriod>(reinterpret_cast<void (*)()>(GetProcAddress(winmm, "timeBeginPeriod")));
    found.end = reinterpret_cast<TimePeriod>(reinterpret_cast<void (*)()>(GetProcAddress(winmm, "timeEndPeriod")));
    return found;
  }();
  return periods;
}

}  // namespace

void PlatformPrepareProcess() {
  // Once: the program's start-up does it, before the run.
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_finishedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_stopEvent != nullptr && g_finishedEvent != nullptr) SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void PlatformRunFinished() {
  if (g_finishedEvent != nullptr) SetEvent(g_finishedEvent);
}

bool PlatformStopRequested() { return Stopped(); }

// The wide operations see every folder name; the ANSI ones put '?' for what
// the code page cannot express, and on double-byte code pages a backslash
// byte may be the second half of a character.
bool PlatformExecutablePath(char* buffer, size_t capacity) {
  if (capacity == 0) return false;
  buffer[0] = '\0';
  wchar_t wide[kWidePathCapacity];
  const DWORD got = GetModuleFileNameW(nullptr, wide, kWidePathCapacity);
  // A full buffer means the path was cut short (and XP leaves it unterminated).
  if (got == 0 || got >= kWidePathCapacity) return false;
  // No UTF-8 form of a Windows path needs more.
  const int size = static_cast<int>(capacity < kPlatformPathCapacity ? capacity : kPlatformPathCapacity);
  // Flags 0: Windows before Vista takes no other for UTF-8.
  if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, buffer, size, nullptr, nullptr) == 0) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}

bool PlatformPathFits(const char* path) {
  wchar_t wide[kWidePathCapacity];
  return WidePath(path, wide);
}

// A user names a Windows file by its path; links are rare and not followed.
void PlatformResolvedPath(const char* path, char* buffer, size_t capacity) {
  if (capacity > 0) snprintf(buffer, capacity, "%s", path);
}

FILE* PlatformOpenFile(const char* path, const char* mode) {
  wchar_t widePath[kWidePathCapacity];
  wchar_t wideMode[8];
  if (!WidePath(path, widePath) || MultiByteToWideChar(CP_UTF8, 0, mode, -1, wideMode, 8) == 0) return nullptr;
  return _wfopen(widePath, wideMode);
}

bool PlatformReadFile(const char* path, size_t limit, char** data, size_t* size) {
  *data = nullptr;
  *size = 0;
  FILE* file = PlatformOpenFile(path, "rb");
  if (file == nullptr) return false;
  // One byte more than the limit shows a file that is larger.
  char* buffer = static_cast<char*>(malloc(limit + 1));
  const size_t got = buffer != nullptr ? fread(buffer, 1, limit + 1, file) : 0;
  const bool ok = buffer != nullptr && ferror(file) == 0 && got <= limit;
  fclose(file);
  if (!ok) {
    free(buffer);
    return false;
  }
  *data = buffer;
  *size = got;
  return true;
}

namespace {

// Whether the profile file has the section, as the Windows reader sees it.
// When that cannot be told, it counts as there: nothing is reported.
bool HasSection(const wchar_t* section, const wchar_t* path) {
  for (DWORD size = 4096; size <= (DWORD{1} << 22); size *= 4) {
    wchar_t* names = static_cast<wchar_t*>(calloc(size, sizeof(wchar_t)));
    if (names == nullptr) return true;
    const DWORD got = GetPrivateProfileSectionNamesW(names, size, path);
    bool found = false;
    // The names, each zero-terminated, then one more zero.
    for (const wchar_t* name = names; name < names + got && *name != L'\0'; name += wcslen(name) + 1) {
      if (_wcsicmp(name, section) == 0) {
        found = true;
        break;
      }
    }
    free(names);
    // A list that filled the buffer was cut short.
    if (found || got + 2 < size) return found;
  }
  return true;
}

// The key's value as the Windows reader gives it, in UTF-8 cut to whole
// characters; false when the section has no such key.
bool ReadValue(const wchar_t* section, const wchar_t* key, const wchar_t* path, ProfileAnswer* answer) {
  // No value in a settings file is this text.
  const wchar_t kAbsent[] = L"\x01gpiocheck-absent\x01";
  wchar_t value[kProfileShownLength + 1];
  GetPrivateProfileStringW(section, key, kAbsent, value, kProfileShownLength + 1, path);
  if (wcscmp(value, kAbsent) == 0) return false;
  char utf8[(kProfileShownLength + 1) * 3];
  if (WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, nullptr, nullptr) == 0) utf8[0] = '\0';
  size_t length = strlen(utf8);
  if (length > kProfileShownLength) {
    length = kProfileShownLength;
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
  }
  // A value whose characters have no UTF-8 form is still a value.
  if (length == 0 && value[0] != L'\0') {
    utf8[0] = '?';
    length = 1;
  }
  memcpy(answer->value, utf8, length);
  answer->value[length] = '\0';
  return true;
}

// What was missing, told by the same path the value was read by: a file
// that cannot be opened, then the section, then the key or its value.
void Judge(const wchar_t* section, const wchar_t* key, const wchar_t* path, ProfileAnswer* answer) {
  FILE* file = _wfopen(path, L"rb");
  if (file == nullptr) return;
  fclose(file);
  if (!HasSection(section, path)) {
    answer->found = kProfileNoSection;
  } else if (!ReadValue(section, key, path, answer) || answer->value[0] == '\0') {
    answer->found = kProfileNoKey;
  } else {
    answer->found = ProfileIsNumber(answer->value) ? kProfileFound : kProfileNotANumber;
  }
}

}  // namespace

uint32_t PlatformProfileInt(const char* section, const char* key, int32_t fallback, const char* path,
                            ProfileAnswer* answer) {
  wchar_t widePath[kWidePathCapacity];
  wchar_t wideSection[64];
  wchar_t wideKey[64];
  if (answer != nullptr) *answer = ProfileAnswer{kProfileNoFile, ""};
  uint32_t value = static_cast<uint32_t>(fallback);
  // A path past the Windows limit is refused, as the ANSI reader's buffer would.
  if (WidePath(path, widePath) && MultiByteToWideChar(CP_UTF8, 0, section, -1, wideSection, 64) != 0 &&
      MultiByteToWideChar(CP_UTF8, 0, key, -1, wideKey, 64) != 0) {
    value = GetPrivateProfileIntW(wideSection, wideKey, fallback, widePath);
    if (answer != nullptr) Judge(wideSection, wideKey, widePath, answer);
  }
  return value;
}

void PlatformWriteError(const char* text) { WriteStandard(STD_ERROR_HANDLE, stderr, text); }

void PlatformWriteOutput(const char* text) { WriteStandard(STD_OUTPUT_HANDLE, stdout, text); }

void PlatformArgumentText(const char* argument, char* buffer, size_t capacity) {
  if (capacity == 0) return;
  buffer[0] = '\0';
  wchar_t wide[kWidePathCapacity * 4];
  if (MultiByteToWideChar(CP_ACP, 0, argument, -1, wide, static_cast<int>(sizeof wide / sizeof wide[0])) == 0) {
    snprintf(buffer, capacity, "?");
    return;
  }
  if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, buffer, static_cast<int>(capacity), nullptr, nullptr) == 0) {
    snprintf(buffer, capacity, "?");
  }
}

bool PlatformOutputWasClosed() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  return output == nullptr || output == INVALID_HANDLE_VALUE;
}

bool PlatformOutputIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void PlatformClearConsole() {
  fflush(stdout);
  system("CLS");
}

bool PlatformSleep(uint32_t milliseconds) {
  if (milliseconds == 0) return true;
  const uint64_t length = static_cast<uint64_t>(milliseconds) * 1000u;
  const uint64_t deadline = PlatformMonotonicMicros() + length;
  if (length > kSpinMarginMicros) {
    const uint64_t until = deadline - kSpinMarginMicros;
    if (!WaitOnTimer(until)) {
      if (length > kSpinMarginMicros + kFineStretchMicros) WaitCoarse(until - kFineStretchMicros);
      const TimePeriods periods = WinmmTimePeriods();
      const bool fine = periods.begin != nullptr && periods.end != nullptr && periods.begin(1) == 0;  // TIMERR_NOERROR
      WaitCoarse(until);
      if (fine) periods.end(1);
    }
  }
  uint64_t now = PlatformMonotonicMicros();
  while (!Stopped() && now < deadline) now = PlatformMonotonicMicros();
  return now >= deadline;
}

uint64_t PlatformMonotonicMicros() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
  const uint64_t perSecond = static_cast<uint64_t>(frequency.QuadPart);
  return ticks / perSecond * 1000000u + ticks % perSecond * 1000000u / perSecond;
}
