#include "run/gpiocheck.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/platform.h"
#include "report/codes.h"
#include "report/notice.h"
#include "run/tovcalls.h"
#include "settings/settings.h"

namespace {

const char kBanner[] = "==============================================\n";
const char kSeparator[] = "--------------------------------------\n";

// Delays at or above this are cut to it: on Windows all ones waits forever.
const uint32_t kLongestDelay = 0xFFFFFFFEu;

// The wait a delay gives: its bits as an unsigned count, below all ones.
uint32_t DelayMilliseconds(int32_t delayTime) {
  const uint32_t milliseconds = static_cast<uint32_t>(delayTime);
  return milliseconds > kLongestDelay ? kLongestDelay : milliseconds;
}

// A negative delay is waited as a huge unsigned count; the user is told how
// long that is.
void ReportNegativeDelay(int32_t delayTime) {
  if (delayTime >= 0) return;
  const uint32_t milliseconds = DelayMilliseconds(delayTime);
  PrintNotice("DELAYTIME = %d is waited as %lu ms (%.1f days)",
              static_cast<int>(delayTime),
              static_cast<unsigned long>(milliseconds),
              static_cast<double>(milliseconds) / 86400000.0);
}

// Flushes what has been printed, then waits the delay in milliseconds. An
// interrupt ends the wait early, and the run goes on to drive the pin high
// and close the library; standard error says so.
void WaitDelay(int32_t delayTime) {
  const uint32_t milliseconds = DelayMilliseconds(delayTime);
  // Whoever reads a pipe or a log sees the low state while the pin is held.
  FlushReport();
  const uint64_t start = PlatformMonotonicMicros();
  if (!PlatformSleep(milliseconds)) {
    // Never longer than the delay, so it fits its 32 bits.
    const uint64_t waited = (PlatformMonotonicMicros() - start) / 1000u;
    PrintNotice("wait cut short after %lu of %lu ms",
                static_cast<unsigned long>(waited),
                static_cast<unsigned long>(milliseconds));
  }
}

// Pin operations the library refused, each kind said once: the state lines
// alone would read like a measurement.
struct Refusals {
  bool read;
  bool drive;
};

// After a false result: says so with the library's reason, unless the
// library gives none (a library may leave these results undefined, and a
// false one with ERRLIB_SUCCESS is no refusal). True when it was said.
bool NoticeRefusal(const char* verb, int32_t gpio, const char* target, const char* consequence) {
  const int32_t code = TovLibDllGetLastError();
  if (code == ERRLIB_SUCCESS) return false;
  PrintNotice("the library refused to %s pin %d%s (0x%04X %s)%s",
              verb,
              static_cast<int>(gpio),
              target,
              static_cast<unsigned>(static_cast<uint32_t>(code)),
              LibErrorName(code),
              consequence);
  return true;
}

void ShowPinState(int32_t gpio, GpioStatus* status, Refusals* refusals) {
  if (!TovLibGetSioGpioValue(gpio, status) && !refusals->read) {
    refusals->read = NoticeRefusal("read", gpio, "", "; the state lines show no reading");
  }
  PrintGpioState(status);
}

void DrivePin(int32_t gpio, int32_t state, Refusals* refusals) {
  if (TovLibSetSioGpioValue(gpio, state) || refusals->drive) return;
  refusals->drive = state == ESCORE_GPIO_OUTPUT_LOW ? NoticeRefusal("drive", gpio, " low", "")
                                                    : NoticeRefusal("drive", gpio, " high", "; it may be left low");
}

}  // namespace

void QueryLibText(LibTextQuery query, const char* labelFormat) {
  uint32_t length = 0;
  const bool sized = query(nullptr, &length);
  // An interrupt during a call: nothing more is asked of the library or
  // printed; the run says why.
  if (PlatformStopRequested()) return;
  if (!sized) PrintLibError(TovLibDllGetLastError());
  if (length > kMaxLibTextLength) {
    PrintLibError(ERRLIB_OUTBUF_RETURN_SIZE_INCORRECT);
    return;
  }
  // One byte past the reported length stays zero, so the text always ends
  // inside the buffer whatever the fill call writes.
  const size_t size = static_cast<size_t>(length) + 1;
  char* buffer = static_cast<char*>(calloc(size, 1));
  if (buffer == nullptr) {
    PrintLibError(ERRLIB_OUTBUF_RETURN_SIZE_INCORRECT);
    return;
  }
  const bool filled = query(buffer, &length);
  buffer[size - 1] = '\0';
  if (!PlatformStopRequested()) {
    if (filled) {
      printf(labelFormat, buffer);
    } else {
      PrintLibError(TovLibDllGetLastError());
    }
  }
  free(buffer);
}

namespace {

// True, with one line on standard error, when an interrupt has come before
// the pin was driven: the run then touches nothing more but the library's
// release.
bool StoppedBeforePin() {
  if (!PlatformStopRequested()) return false;
  PrintNotice("interrupted before the pin was driven; the pin was not touched");
  return true;
}

// Everything between the library's start and its release. An interrupt
// before the low drive ends it there; once the pin is low it only shortens
// the wait, so that the pin is never left low.
void IdentifyAndExercise() {
  int32_t version[4] = {0, 0, 0, 0};
  TovLibDllGetVersion(&version[0], &version[1], &version[2], &version[3]);
  printf("DLL Version [%d.%d.%d.%d]\n",
         static_cast<int>(version[0]),
         static_cast<int>(version[1]),
         static_cast<int>(version[2]),
         static_cast<int>(version[3]));
  // A board library may take seconds to start; what is printed so far shows
  // meanwhile.
  FlushReport();
  if (StoppedBeforePin()) return;

  const bool started = TovLibDllInit();
  if (StoppedBeforePin()) return;
  if (!started) {
    PrintLibError(TovLibDllGetLastError());
    return;
  }
  QueryLibText(TovLibGetBIOSVersion, "BIOS Version [%s]\n");
  if (StoppedBeforePin()) return;
  QueryLibText(TovLibGetPlatformName, "Platform [%s]\n");
  if (StoppedBeforePin()) return;
  printf("%s", kBanner);

  const GpioSettings settings = LoadGpioSettings();
  if (StoppedBeforePin()) return;
  // No pin chosen: the identification stands alone, and no pin is read or
  // driven (standard error has said why).
  if (!settings.exercisePin) return;
  printf("Get GPIO%d\n", static_cast<int>(settings.gpio));
  printf("DELAYTIME = %d\n", static_cast<int>(settings.delayTime));
  printf("\n");
  ReportNegativeDelay(settings.delayTime);

  GpioStatus status{0, 0};
  Refusals refusals{false, false};
  printf("Currnet state\n%s", kSeparator);
  ShowPinState(settings.gpio, &status, &refusals);
  // The last look: an interrupt after it leaves at most a short pulse.
  if (StoppedBeforePin()) return;
  DrivePin(settings.gpio, ESCORE_GPIO_OUTPUT_LOW, &refusals);

  printf("\nNew state before delay\n%s", kSeparator);
  ShowPinState(settings.gpio, &status, &refusals);
  WaitDelay(settings.delayTime);
  DrivePin(settings.gpio, ESCORE_GPIO_OUTPUT_HIGH, &refusals);

  printf("\nNew state after delay\n%s", kSeparator);
  ShowPinState(settings.gpio, &status, &refusals);
}

}  // namespace

int RunGpioCheck() {
  PlatformPrepareProcess();
  // A stop while the libraries loaded: nothing is shown, and nothing asked
  // of the library but its release.
  if (!StoppedBeforePin()) {
    // Only a console is cleared: in a file or a pipe the clearing would
    // leave stray bytes (cmd's CLS writes a form feed there) ahead of the
    // banner.
    if (PlatformOutputIsConsole()) PlatformClearConsole();
    printf("%s", kBanner);
    IdentifyAndExercise();
  }
  // The whole report is out before the release, which may hang; and a
  // report that went nowhere is said.
  FinishReport();
  // On every way out, after a failed start or an interrupt too.
  TovLibDllUnInit();
  PlatformRunFinished();
  return 0;
}
