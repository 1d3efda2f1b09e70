/*
 * Checks the whole run in process against the simulated board and the fake platform, comparing the
 * exact standard output, the notices on standard error and the library calls the simulator traces.
 * Before each test, RunFixture resets the fake, points the fake executable into a temporary
 * directory and writes GPIOSet.ini beside it. Run then writes and loads a board profile and
 * captures the output of RunGpioCheck, and Calls reads the trace that profile asks for. Tests that
 * loop over cases share one fixture, so they reset each fake counter they check before every case.
 */
#include "run/gpiocheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "boardsim/boardsim.h"
#include "tests/fake_platform.h"
#include "tests/support.h"

namespace {

// Both must match the run's output byte for byte; Identification depends on kBanner appearing
// twice, before and after the identification lines.
const char kBanner[] = "==============================================\n";
const char kSeparator[] = "--------------------------------------\n";

// A run in process against the simulated board, with the fake platform.
struct RunFixture : testing::Test {
  void SetUp() override {
    // Resets every fake field, such as clears, sleeps, looks and stopAtLook, so nothing carries
    // over from an earlier test.
    Fake() = FakePlatform();
    // The settings path is built from the executable's directory, so this makes the run read the
    // GPIOSet.ini written below.
    Fake().executablePath = (dir.path / "gpiocheck").string();
    // The default settings are pin 5 and 500 ms; these match the defaults of Pins and the single
    // 500 in the full run's sleeps. Tests that need other settings overwrite this file.
    WriteFile(dir.path / "GPIOSet.ini", "[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=500\n");
  }

  // Runs with a simulator profile: the given sections after a [BOARD]
  // section that traces; a leading [BOARD] of their own joins it.
  std::string Run(std::string board) {
    const std::string header = "[BOARD]\n";
    // A profile such as "[BOARD]\nLengthCountsZero=1\n" becomes "LengthCountsZero=1\n", so its key
    // lands in the fixed [BOARD] section below instead of opening a second one.
    if (board.compare(0, header.size(), header) == 0) board.erase(0, header.size());
    // The fixed texts set the lengths in kFullCalls: "BIOS 1.0" is 8 bytes and "TEST-BOARD" is 10,
    // hence "buffer 8" and "buffer 10". Trace=trace.log is the file Calls reads.
    WriteFile(dir.path / "TovCoreSim.ini",
              header +
                  "Trace=trace.log\nVersion=3.1.4.15\nBIOSVersion=BIOS 1.0\n"
                  "PlatformName=TEST-BOARD\n" +
                  board);
    // Loaded again on every Run, so each case in a loop gets its own profile. The tests compare
    // whole traces per case, so they expect trace.log to hold only the latest run.
    TovSimLoadProfile((dir.path / "TovCoreSim.ini").string().c_str());
    int status = -1;
    std::string out = CaptureStdout([&] { status = RunGpioCheck(); });
    // The run is expected to exit with 0 even when it fails or is interrupted. The initial -1
    // keeps a run that never set the status from passing.
    EXPECT_EQ(status, 0);
    return out;
  }

  std::vector<std::string> Calls() { return TraceCalls(dir.path / "trace.log"); }

  // The lines between the two banners.
  static std::string Identification(const std::string& out) {
    const size_t banner = out.find(kBanner);
    if (banner == std::string::npos) return "<no banner>";
    // The subtraction drops the array's terminator, so first is the offset just past the opening
    // banner's newline.
    const size_t first = banner + sizeof kBanner - 1;
    const size_t version = out.find('\n', first);
    const size_t closing = out.find(kBanner, first);
    // closing < version means the closing banner comes before the end of the version line, so
    // there is no version line to skip. Returning a marker string makes the failing EXPECT show
    // the reason.
    if (version == std::string::npos || closing == std::string::npos || closing < version) return "<no second banner>";
    // Skips the "DLL Version" line; for a full run this returns "BIOS Version [BIOS 1.0]\nPlatform
    // [TEST-BOARD]\n".
    return out.substr(version + 1, closing - version - 1);
  }

  TempDir dir;
};

// The full expected transcript for the fixed profile. The state titles are spelled exactly as the
// run prints them, so they must not be changed apart from the run.
std::string Pins(const char* before, const char* low, const char* high, int gpio = 5, int delay = 500) {
  return std::string(kBanner) + "DLL Version [3.1.4.15]\nBIOS Version [BIOS 1.0]\nPlatform [TEST-BOARD]\n" + kBanner +
         "Get GPIO" + std::to_string(gpio) + "\nDELAYTIME = " + std::to_string(delay) + "\n\n" + "Currnet state\n" +
         kSeparator + before + "\n\nNew state before delay\n" + kSeparator + low + "\n\nNew state after delay\n" +
         kSeparator + high + "\n";
}

// Every call of a full run with pin 5, in order.
const std::vector<std::string> kFullCalls = {
    "TovLibDllGetVersion",
    "TovLibDllInit -> 1",
    "TovLibGetBIOSVersion null 0",
    "TovLibGetBIOSVersion buffer 8",
    "TovLibGetPlatformName null 0",
    "TovLibGetPlatformName buffer 10",
    "TovLibGetSioGpioValue 5",
    "TovLibSetSioGpioValue 5 16",
    "TovLibGetSioGpioValue 5",
    "TovLibSetSioGpioValue 5 32",
    "TovLibGetSioGpioValue 5",
    "TovLibDllUnInit",
};

// The first `count` calls of a full run, then the release.
std::vector<std::string> CallsThenRelease(size_t count) {
  // count must not exceed kFullCalls.size(). With count 0 the result is the release alone, which
  // every run is expected to call.
  std::vector<std::string> calls(kFullCalls.begin(), kFullCalls.begin() + static_cast<std::ptrdiff_t>(count));
  calls.push_back("TovLibDllUnInit");
  return calls;
}

TEST_F(RunFixture, FullRunPrintsTheWholeTranscriptAndLeavesThePinHigh) {
  // With the profile's entry for pin 5, the first reading is INPUT_HIGH rather than the INPUT_LOW
  // seen elsewhere. The run clears the screen once, waits once and makes all twelve calls.
  EXPECT_EQ(Run("[PINS]\n5=8\n"), Pins("ESCORE_GPIO_INPUT_HIGH", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH"));
  EXPECT_EQ(Fake().clears, 1);
  EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>{500});
  EXPECT_EQ(Calls(), kFullCalls);
}

TEST_F(RunFixture, OnlyAConsoleIsCleared) {
  for (const bool console : {true, false}) {
    // The fixture is shared across both passes, so clears is reset before each one.
    Fake().clears = 0;
    Fake().outputIsConsole = console;
    EXPECT_EQ(Run(""), Pins("ESCORE_GPIO_INPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH"));
    EXPECT_EQ(Fake().clears, console ? 1 : 0);
  }
}

TEST_F(RunFixture, InterruptedWaitIsReportedOnStandardErrorAndTheRunFinishes) {
  Fake().waitInterrupted = true;
  Fake().clock = 7000000;
  // 123999 µs is reported as 123 ms, not 124: the notice truncates to whole milliseconds.
  Fake().waitedMicros = 123999;  // whole milliseconds are told
  std::string out;
  const std::string errors = CaptureStderr([&] { out = Run(""); });
  EXPECT_EQ(out, Pins("ESCORE_GPIO_INPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH"));
  EXPECT_EQ(errors, "gpiocheck: wait cut short after 123 of 500 ms\n");
  const std::vector<std::string> calls = Calls();
  // Although the wait was cut short, the high drive still happens and the library is still
  // released last.
  EXPECT_EQ(CallAt(calls, 9), "TovLibSetSioGpioValue 5 32");
  EXPECT_EQ(CallAt(calls, 11), "TovLibDllUnInit");
  EXPECT_EQ(Fake().finished, 1);

  // The line tells the wait that was meant, a delay of -1 cut below all ones.
  WriteFile(dir.path / "GPIOSet.ini", "[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=-1\n");
  // -1 is waited as 4294967294 ms, one below all ones: 4294967294 / 86400000 ms per day ≈ 49.7
  // days. One run prints both notices.
  EXPECT_EQ(CaptureStderr([&] { Run(""); }),
            "gpiocheck: DELAYTIME = -1 is waited as 4294967294 ms (49.7 days)\n"
            "gpiocheck: wait cut short after 123 of 4294967294 ms\n");
}

TEST_F(RunFixture, InterruptBeforeTheLowDriveTouchesNothingButTheRelease) {
  const std::string full = Pins("ESCORE_GPIO_INPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH");
  const std::string version = std::string(kBanner) + "DLL Version [3.1.4.15]\n";
  const std::string bios = version + "BIOS Version [BIOS 1.0]\n";
  const std::string identified = bios + "Platform [TEST-BOARD]\n" + kBanner;
  // The run looks after each step up to the low drive; the interrupt is
  // seen from the given look on.
  const struct {
    int look;
    std::string out;
    // Taken from the front of kFullCalls; CallsThenRelease appends the release.
    size_t calls;  // of a full run, before the release
  } cases[] = {
      {1, "", 0},       // while the libraries loaded
      {2, version, 1},  // after the version query
      {3, version, 2},  // after the start
      {4, version, 3},  // after the BIOS version's size call
      {5, version, 4},  // after its fill call
      {6, bios, 4},     // after the BIOS version's query
      {7, bios, 5},     // the same for the platform name
      {8, bios, 6},
      {9, bios + "Platform [TEST-BOARD]\n", 6},
      {10, identified, 6},                                             // after the settings
      {11, full.substr(0, full.find("\nNew state before delay")), 7},  // after the first pin read
  };
  for (const auto& c : cases) {
    // looks and finished are reset each pass so every case counts from the start of its own run.
    Fake().looks = 0;
    Fake().finished = 0;
    Fake().stopAtLook = c.look;
    std::string out;
    const std::string errors = CaptureStderr([&] { out = Run(""); });
    EXPECT_EQ(out, c.out) << c.look;
    EXPECT_EQ(Calls(), CallsThenRelease(c.calls)) << c.look;
    EXPECT_EQ(errors, "gpiocheck: interrupted before the pin was driven; the pin was not touched\n") << c.look;
    EXPECT_TRUE(Fake().sleeps.empty()) << c.look;
    // Even an interrupted run releases the library, exactly once.
    EXPECT_EQ(Fake().finished, 1) << c.look;
  }
  // From the low drive on, an interrupt only shortens the wait.
  Fake().looks = 0;
  // Look 12 falls after the low drive, so the whole transcript is printed and standard error stays
  // empty.
  Fake().stopAtLook = 12;
  EXPECT_EQ(CaptureStderr([&] { EXPECT_EQ(Run(""), full); }), "");
}

TEST_F(RunFixture, InterruptDuringAFailingStartAsksForNoErrorCode) {
  Fake().stopAtLook = 3;
  std::string out;
  // Init fails, but the interrupt seen at look 3 stops the run before GetLastError is asked, so no
  // error line is printed and the trace goes straight to the release.
  const std::string errors = CaptureStderr([&] { out = Run("[FAIL]\nInit=0x104\n"); });
  EXPECT_EQ(out, std::string(kBanner) + "DLL Version [3.1.4.15]\n");
  const std::vector<std::string> expected = {"TovLibDllGetVersion", "TovLibDllInit -> 0", "TovLibDllUnInit"};
  EXPECT_EQ(Calls(), expected);
  EXPECT_EQ(errors, "gpiocheck: interrupted before the pin was driven; the pin was not touched\n");
}

TEST_F(RunFixture, FailedInitPrintsOneErrorLineAndStillReleasesTheLibrary) {
  // The error code prints as four hex digits; no identification query follows a failed start.
  EXPECT_EQ(Run("[FAIL]\nInit=0x101\n"),
            std::string(kBanner) + "DLL Version [3.1.4.15]\n(0x0101) ERRLIB_PLATFORM_UNSUPPORT\n");
  const std::vector<std::string> expected = {
      "TovLibDllGetVersion", "TovLibDllInit -> 0", "TovLibDllGetLastError -> 0x101", "TovLibDllUnInit"};
  EXPECT_EQ(Calls(), expected);
  EXPECT_EQ(Fake().finished, 1);
  EXPECT_TRUE(Fake().sleeps.empty());
}

// Every case must still reach the last state section, so a failed text query never ends the run.
TEST_F(RunFixture, TextQueriesReportTheirFailuresAndNeverOverrun) {
  const struct {
    const char* what;
    const char* board;
    const char* identification;
  } cases[] = {
      {"size call fails with a correct length",
       "[FAIL]\nBIOSVersionSize=0x105\n",
       "(0x0105) ERRLIB_INVALID_PARAMETER\nBIOS Version [BIOS 1.0]\nPlatform [TEST-BOARD]\n"},
      {"fill call fails",
       "[FAIL]\nPlatformNameFill=0x109\n",
       "BIOS Version [BIOS 1.0]\n(0x0109) ERRLIB_THREAD_LOCKED\n"},
      {"both calls fail",
       "[FAIL]\nBIOSVersionSize=0x102\nBIOSVersionFill=0x103\n",
       "(0x0102) ERRLIB_API_UNSUPPORT\n(0x0103) ERRLIB_API_CURRENT_UNSUPPORT\nPlatform [TEST-BOARD]\n"},
      {"length counts the terminator",
       "[BOARD]\nLengthCountsZero=1\n",
       "BIOS Version [BIOS 1.0]\nPlatform [TEST-BOARD]\n"},
      {"fill writes no terminator", "[QUIRKS]\nTerminate=0\n", "BIOS Version [BIOS 1.0]\nPlatform [TEST-BOARD]\n"},
      {"fill writes one byte past the length and no terminator",
       "[QUIRKS]\nOverfill=1\n",
       "BIOS Version [BIOS 1.0]\nPlatform [TEST-BOARD]\n"},
      {"reported length shorter than the text",
       "[QUIRKS]\nPlatformNameLength=4\n",
       "BIOS Version [BIOS 1.0]\n(0x0108) ERRLIB_ARRAY_LENGTH_INSUFFICIENT\n"},
      {"largest length accepted",
       "[QUIRKS]\nBIOSVersionLength=65535\n",
       "BIOS Version [BIOS 1.0]\nPlatform [TEST-BOARD]\n"},
      {"huge length refused",
       "[QUIRKS]\nBIOSVersionLength=65536\n",
       "(0x0107) ERRLIB_OUTBUF_RETURN_SIZE_INCORRECT\nPlatform [TEST-BOARD]\n"},
      {"length that would wrap refused",
       "[QUIRKS]\nPlatformNameLength=0xFFFFFFFF\n",
       "BIOS Version [BIOS 1.0]\n(0x0107) ERRLIB_OUTBUF_RETURN_SIZE_INCORRECT\n"},
  };
  for (const auto& c : cases) {
    const std::string out = Run(c.board);
    EXPECT_EQ(Identification(out), c.identification) << c.what;
    EXPECT_NE(out.find("New state after delay\n"), std::string::npos) << c.what;
  }
}

TEST_F(RunFixture, RefusedLengthMakesNoFillCall) {
  // 100000 exceeds kMaxLibTextLength, so the BIOS size call at index 2 is followed directly by the
  // platform name's size call, with no fill call between.
  Run("[QUIRKS]\nBIOSVersionLength=100000\n");
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(CallAt(calls, 2), "TovLibGetBIOSVersion null 0");
  EXPECT_EQ(CallAt(calls, 3), "TovLibGetPlatformName null 0");
}

TEST_F(RunFixture, UnfilledAnswersShowAsZero) {
  const std::string out = Run("[QUIRKS]\nFillVersion=0\nFillStatus=0\n");
  EXPECT_NE(out.find("DLL Version [0.0.0.0]\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.find("Get GPIO")),
            "Get GPIO5\nDELAYTIME = 500\n\nCurrnet state\n" + std::string(kSeparator) + "UNKNOWN VALUE[0x00]\n\n" +
                "New state before delay\n" + kSeparator + "UNKNOWN VALUE[0x00]\n\nNew state after delay\n" +
                kSeparator + "UNKNOWN VALUE[0x00]\n");
}

TEST_F(RunFixture, PinOperationsTheLibraryRefusesAreNamedOnceEachOnStandardError) {
  // DELAYTIME=0 keeps these cases free of waiting; pin 7 tells the pin calls apart.
  WriteFile(dir.path / "GPIOSet.ini", "[GPIOSETTINGS]\nGPIO=7\nDELAYTIME=0\n");
  const struct {
    const char* what;
    const char* board;
    std::string out;
    const char* errors;
    // In the first case the last error is asked only after the first read and the low drive, and
    // the later read and high drive are not asked about again. The third case asks after every
    // call but prints nothing, because the code is 0.
    std::vector<std::string> pinCalls;  // from the first read on
  } cases[] = {
      {"a pin the board lacks",
       "[BOARD]\nPins=0-3\n",
       Pins("UNKNOWN VALUE[0x00]", "UNKNOWN VALUE[0x00]", "UNKNOWN VALUE[0x00]", 7, 0),
       "gpiocheck: the library refused to read pin 7 (0x0106 ERRLIB_INVALID_ID); the state lines show no reading\n"
       "gpiocheck: the library refused to drive pin 7 low (0x0106 ERRLIB_INVALID_ID)\n",
       {"TovLibGetSioGpioValue 7",
        "TovLibDllGetLastError -> 0x106",
        "TovLibSetSioGpioValue 7 16",
        "TovLibDllGetLastError -> 0x106",
        "TovLibGetSioGpioValue 7",
        "TovLibSetSioGpioValue 7 32",
        "TovLibGetSioGpioValue 7",
        "TovLibDllUnInit"}},
      {"a pin that will not go high",
       "[FAIL]\nDriveHigh=0x109\n",
       Pins("ESCORE_GPIO_INPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", 7, 0),
       "gpiocheck: the library refused to drive pin 7 high (0x0109 ERRLIB_THREAD_LOCKED); it may be left low\n",
       {"TovLibGetSioGpioValue 7",
        "TovLibSetSioGpioValue 7 16",
        "TovLibGetSioGpioValue 7",
        "TovLibSetSioGpioValue 7 32",
        "TovLibDllGetLastError -> 0x109",
        "TovLibGetSioGpioValue 7",
        "TovLibDllUnInit"}},
      // A library whose pin results mean nothing: false, and no error.
      {"false results without a reason",
       "[QUIRKS]\nFalsePinResults=1\n",
       Pins("ESCORE_GPIO_INPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH", 7, 0),
       "",
       {"TovLibGetSioGpioValue 7",
        "TovLibDllGetLastError -> 0x0",
        "TovLibSetSioGpioValue 7 16",
        "TovLibDllGetLastError -> 0x0",
        "TovLibGetSioGpioValue 7",
        "TovLibDllGetLastError -> 0x0",
        "TovLibSetSioGpioValue 7 32",
        "TovLibDllGetLastError -> 0x0",
        "TovLibGetSioGpioValue 7",
        "TovLibDllGetLastError -> 0x0",
        "TovLibDllUnInit"}},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(CaptureStderr([&] { out = Run(c.board); }), c.errors) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
    std::vector<std::string> calls = Calls();
    // Drops every call before the first read of pin 7, so only the pin calls and the release are
    // compared.
    calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), "TovLibGetSioGpioValue 7"));
    EXPECT_EQ(calls, c.pinCalls) << c.what;
  }
}

// Negative values, and 0xFFFFFFFF, which reads as -1, get a notice. A wait never reaches all ones:
// -1 and -2 both wait 0xFFFFFFFE ms. -2147483648 waits 2147483648 ms, about 24.9 days.
TEST_F(RunFixture, DelayGoesToTheWaitAsAnUnsignedCountBoundedBelowAllOnesAndANegativeOneIsTold) {
  const struct {
    const char* value;
    uint32_t waited;
    const char* errors;
  } cases[] = {
      {"0", 0, ""},
      {"1", 1, ""},
      {"2147483647", 2147483647u, ""},
      {"-2", 0xFFFFFFFEu, "gpiocheck: DELAYTIME = -2 is waited as 4294967294 ms (49.7 days)\n"},
      {"-1", 0xFFFFFFFEu, "gpiocheck: DELAYTIME = -1 is waited as 4294967294 ms (49.7 days)\n"},
      {"0xFFFFFFFF", 0xFFFFFFFEu, "gpiocheck: DELAYTIME = -1 is waited as 4294967294 ms (49.7 days)\n"},
      {"-2147483648", 2147483648u, "gpiocheck: DELAYTIME = -2147483648 is waited as 2147483648 ms (24.9 days)\n"},
  };
  for (const auto& c : cases) {
    WriteFile(dir.path / "GPIOSet.ini", std::string("[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=") + c.value + "\n");
    // Sleeps keep growing across runs in the same fixture, so each case clears them to check its
    // single wait.
    Fake().sleeps.clear();
    EXPECT_EQ(CaptureStderr([&] { Run(""); }), c.errors) << c.value;
    EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>{c.waited}) << c.value;
  }
}

TEST_F(RunFixture, WithoutAChosenPinTheIdentificationStandsAloneAndNoPinIsTouched) {
  const std::string file = (dir.path / "GPIOSet.ini").string();
  const struct {
    const char* settings;  // null: no file
    std::string errors;
  } cases[] = {
      {nullptr, "gpiocheck: settings not read: cannot read " + file + "; no pin is chosen, so none was touched\n"},
      {"[GPIOSETTINGS]\nGPIO=GPIO74\nDELAYTIME=500\n",
       "gpiocheck: " + file +
           " gives GPIO=GPIO74 in [GPIOSETTINGS], which is not a number: no pin is chosen, so none was touched\n"},
      {"[GPIOSETTINGS]\nGPIO=7.4\nDELAYTIME=500\n",
       "gpiocheck: " + file +
           " gives GPIO=7.4 in [GPIOSETTINGS], which is not a whole number: no pin is chosen, so none was touched\n"},
  };
  for (const auto& c : cases) {
    // Removed first so the null case really has no file.
    std::filesystem::remove(dir.path / "GPIOSet.ini");
    if (c.settings != nullptr) WriteFile(dir.path / "GPIOSet.ini", c.settings);
    Fake().sleeps.clear();
    Fake().finished = 0;
    std::string out;
    // The profile has pins 0, 7 and 74, so a value misread as one of those numbers would find a
    // real pin and show up in the trace.
    EXPECT_EQ(CaptureStderr([&] { out = Run("[PINS]\n0=2\n7=8\n74=8\n"); }), c.errors);
    EXPECT_EQ(
        out,
        std::string(kBanner) + "DLL Version [3.1.4.15]\nBIOS Version [BIOS 1.0]\nPlatform [TEST-BOARD]\n" + kBanner);
    // Six identification calls and then the release, with no pin call at all.
    EXPECT_EQ(Calls(), CallsThenRelease(6));
    EXPECT_TRUE(Fake().sleeps.empty());
    EXPECT_EQ(Fake().finished, 1);
  }
  // A pin 0 that is written is a pin like any other.
  WriteFile(dir.path / "GPIOSet.ini", "[GPIOSETTINGS]\nGPIO=0\n");
  const std::string errors = CaptureStderr([&] {
    EXPECT_EQ(Run("[PINS]\n0=2\n"),
              Pins("ESCORE_GPIO_DISABLED", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH", 0, 0));
  });
  EXPECT_EQ(errors, "gpiocheck: " + file + " has no value for DELAYTIME in [GPIOSETTINGS]: it reads as 0\n");
  EXPECT_EQ(Fake().sleeps, std::vector<uint32_t>{0});
}

TEST_F(RunFixture, TheSimulatedBoardNumbersItsPinsByBankAndBit) {
  // GPIO74 as the manuals write it, bank 7 bit 4; bits 8 and 9 are no pin.
  const struct {
    int gpio;
    bool exists;
  } cases[] = {{74, true}, {0, true}, {997, true}, {8, false}, {79, false}, {1000, false}, {-1, false}};
  // A missing pin is checked only for the invalid-ID code on standard error.
  for (const auto& c : cases) {
    WriteFile(dir.path / "GPIOSet.ini", "[GPIOSETTINGS]\nGPIO=" + std::to_string(c.gpio) + "\nDELAYTIME=0\n");
    std::string out;
    const std::string errors = CaptureStderr([&] { out = Run(""); });
    if (c.exists) {
      EXPECT_EQ(out, Pins("ESCORE_GPIO_INPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH", c.gpio, 0))
          << c.gpio;
      EXPECT_EQ(errors, "") << c.gpio;
    } else {
      EXPECT_NE(errors.find("(0x0106 ERRLIB_INVALID_ID)"), std::string::npos) << c.gpio << ":\n" << errors;
    }
  }
}

}  // namespace
