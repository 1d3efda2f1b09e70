// The built program run as a user runs it: copied with the board library into
// a folder of its own, beside a GPIOSet.ini. The arguments name the build:
//   e2e_tests BUILD_DIR PROGRAM LIBRARY [RUNNER]   (RUNNER: say, wine)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

const char kBanner[] = "==============================================\n";
const char kSeparator[] = "--------------------------------------\n";

struct Build {
  std::string dir;
  std::string exe;
  std::string lib;
  std::string runner;
};

Build& TheBuild() {
  static Build build;
  return build;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Result {
  int status;
  std::string out;
};

// The case in which a run of the program hung, and how it ran, if one did.
std::string& HungRun() {
  static std::string name;
  return name;
}

// The last command line started.
std::string& Started() {
  static std::string command;
  return command;
}

struct EndToEnd : testing::Test {
  void SetUp() override {
    if (!HungRun().empty()) GTEST_SKIP() << "not run: the program hung in " << HungRun();
    const Build& build = TheBuild();
    ASSERT_FALSE(build.dir.empty()) << "usage: e2e_tests BUILD_DIR PROGRAM LIBRARY [RUNNER]";
    exe = build.exe;
    home = dir.path;
    fs::copy_file(fs::path(build.dir) / build.exe, home / build.exe);
    // The library may come from a folder of the build's own (stdcall/).
    fs::copy_file(fs::path(build.dir) / build.lib, home / fs::path(build.lib).filename());
    Settings("[GPIOSETTINGS]\r\nGPIO=5\r\nDELAYTIME=20\r\n");
    Board("");
    // The working folder holds settings of its own that must never be read.
    fs::create_directories(dir.path / "elsewhere");
    WriteFile(dir.path / "elsewhere" / "GPIOSet.ini", "[GPIOSETTINGS]\nGPIO=9\nDELAYTIME=9\n");
  }

  void Settings(const std::string& contents) { WriteFile(home / "GPIOSet.ini", contents); }

  void Board(const std::string& extra) {
    WriteFile(home / "TovCoreSim.ini",
              "[BOARD]\nTrace=trace.log\nVersion=1.2.3.4\nBIOSVersion=E2E BIOS 7\n"
              "PlatformName=E2E-BOARD\n[PINS]\n5=4\n" +
                  extra);
  }

  // Moves the program, its library and their files into a new folder of
  // the given name.
  void MoveHome(const std::string& name) {
    const fs::path folder = dir.path / fs::u8path(name);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(home)) {
      if (entry.is_regular_file()) fs::rename(entry.path(), folder / entry.path().filename());
    }
    home = folder;
  }

  // The shell command that runs the program from another working folder.
  // Wine takes the Windows code page from the locale, and needs a UTF-8 one,
  // as a user's desktop has, for folder names outside ASCII.
  std::string Command(const std::string& arguments, const std::string& redirections) {
    const std::string& runner = TheBuild().runner;
    const std::string program = Quoted((home / exe).string());
    return "cd " + Quoted((dir.path / "elsewhere").string()) + " && LC_ALL=" + locale + " exec " +
           (runner.empty() ? program : runner + " " + program) + " " + arguments + " " + redirections;
  }

  std::string Redirections() const {
    return "> " + Quoted((dir.path / "stdout.txt").string()) + " 2> " + Quoted((dir.path / "stderr.txt").string()) +
           " < /dev/null";
  }

  // Runs the program to its end; one that hangs is killed after 20 s and
  // fails the test.
  Result Run(const std::string& arguments = "") { return Wait(Start(kHandled, 0, arguments)); }

  // Runs the program with standard output (1) or standard error (2) closed.
  Result RunWithClosed(int fd) {
    const std::string out = fd == 1 ? ">&-" : "> " + Quoted((dir.path / "stdout.txt").string());
    const std::string err = fd == 2 ? "2>&-" : "2> " + Quoted((dir.path / "stderr.txt").string());
    return RunCommand(Command("", out + " " + err + " < /dev/null"));
  }

  // Runs the program with standard output (1) or standard error (2) on a
  // terminal and the other stream in its file; gives what the terminal got.
  std::string RunWithTerminal(int fd, Result* result) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return "";
    }
    const std::string terminal = ptsname(master);
    // Held open here too, so that what was written stays to be read.
    const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    const std::string out = "> " + Quoted(fd == 1 ? terminal : (dir.path / "stdout.txt").string());
    const std::string err = "2> " + Quoted(fd == 2 ? terminal : (dir.path / "stderr.txt").string());
    *result = RunCommand(Command("", out + " " + err + " < /dev/null"));
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::string shown;
    char chunk[4096];
    for (ssize_t got = 0; (got = read(master, chunk, sizeof chunk)) > 0;) shown.append(chunk, static_cast<size_t>(got));
    close(slave);
    close(master);
    return shown;
  }

  // Runs the program into a pipe whose reader stops after one byte; the
  // status is the program's own, not the reader's.
  Result RunIntoShortPipe() {
    const std::string command =
        "bash -c " + Quoted(Command("", "2>/dev/null </dev/null") + " | head -c 1 > /dev/null; exit ${PIPESTATUS[0]}");
    return RunCommand(command);
  }

  // How the program may inherit a stop signal.
  enum Inherited { kHandled, kIgnored, kBlockedAndPending };

  // Starts the program in the background, with the signal as the caller
  // leaves it: ignored as nohup or a background job would, or blocked with
  // one already waiting; Wait() collects it.
  pid_t Start(Inherited inherited = kHandled, int signo = 0, const std::string& arguments = "") {
    // What an earlier run printed or traced must not pass for this one's.
    fs::remove(dir.path / "stdout.txt");
    fs::remove(dir.path / "stderr.txt");
    fs::remove(home / "trace.log");
    return StartCommand(Command(arguments, Redirections()), inherited, signo);
  }

  // Starts a shell command line in the background; Wait() collects it.
  static pid_t StartCommand(const std::string& command, Inherited inherited = kHandled, int signo = 0) {
    Started() = command;
    const pid_t pid = fork();
    if (pid == 0) {
      // A group of its own, so that a hang ends with all it started (the
      // reader of a pipe, a Windows program's own children).
      setpgid(0, 0);
      if (inherited == kIgnored) signal(signo, SIG_IGN);
      if (inherited == kBlockedAndPending) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signo);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        raise(signo);
      }
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // Runs a shell command line to its end, as Wait() bounds it.
  Result RunCommand(const std::string& command) { return Wait(StartCommand(command)); }

  // Waits up to 20 s for a started program (a run takes well under one,
  // under valgrind or Wine too); one that is still running then is killed
  // and counts as failed. After one such hang the cases that follow are
  // not run: each would hang as long, and the whole run would end at its
  // time limit instead of here, by name.
  Result Wait(pid_t pid) {
    int raw = 0;
    for (int i = 0; i < 2000 && waitpid(pid, &raw, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid, &raw, WNOHANG) == 0) {
      kill(-pid, SIGKILL);
      waitpid(pid, &raw, 0);
      ADD_FAILURE() << "the program did not end within 20 s: it hangs; it ran as:\n" << Started();
      HungRun() = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ", as " + Started();
      return Result{-1, Printed()};
    }
    return Finish(raw);
  }

  // Waits until the program has printed `text`; false when it ends first or
  // takes longer than 20 s.
  bool WaitForOutput(pid_t pid, const std::string& text) {
    const auto printed = [this] { return Printed(); };
    return WaitFor(pid, printed, text);
  }

  // The same for a line of the simulator's trace.
  bool WaitForTrace(pid_t pid, const std::string& text) {
    const auto traced = [this] { return ReadFile(home / "trace.log"); };
    return WaitFor(pid, traced, text);
  }

  bool WaitFor(pid_t pid, const std::function<std::string()>& read, const std::string& text) {
    for (int i = 0; i < 2000; ++i) {
      if (read().find(text) != std::string::npos) return true;
      int raw = 0;
      if (waitpid(pid, &raw, WNOHANG) != 0) return false;
      usleep(10000);
    }
    return false;
  }

  Result Finish(int raw) { return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Printed()}; }

  // What the program wrote to standard output so far.
  std::string Printed() { return WithoutCarriageReturns(ReadFile(dir.path / "stdout.txt")); }

  // Without the Windows console's line ends; any other carriage return stays
  // and fails.
  static std::string WithoutCarriageReturns(const std::string& printed) {
    std::string text;
    for (size_t i = 0; i < printed.size(); ++i) {
      if (printed[i] != '\r' || i + 1 >= printed.size() || printed[i + 1] != '\n') text += printed[i];
    }
    return text;
  }

  std::string Errors() { return WithoutCarriageReturns(ReadFile(dir.path / "stderr.txt")); }

  bool IsWindowsProgram() const { return exe.size() > 4 && exe.compare(exe.size() - 4, 4, ".exe") == 0; }

  // A file of the program's folder as the program names it: under Wine,
  // behind drive Z: with backslashes.
  std::string Shown(const std::string& name) const {
    std::string path = (home / name).string();
    if (!IsWindowsProgram()) return path;
    std::string shown = "Z:" + path;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
  }

  std::vector<std::string> Calls() { return TraceCalls(home / "trace.log"); }

  // The last call traced, or a text that says there was none.
  std::string LastCall() {
    const std::vector<std::string> calls = Calls();
    return calls.empty() ? "<no call>" : calls.back();
  }

  uint64_t Stamp(const std::string& call) {
    const uint64_t stamp = TraceStamp(home / "trace.log", call);
    EXPECT_NE(stamp, 0u) << "no " << call << " in the trace";
    return stamp;
  }

  TempDir dir;
  fs::path home;                   // the program's folder
  std::string locale = "C.UTF-8";  // Wine's code page: 1252
  std::string exe;
};

const std::string kFullRun =
    std::string(kBanner) + "DLL Version [1.2.3.4]\nBIOS Version [E2E BIOS 7]\nPlatform [E2E-BOARD]\n" + kBanner +
    "Get GPIO5\nDELAYTIME = 20\n\nCurrnet state\n" + kSeparator + "ESCORE_GPIO_INPUT_LOW\n\nNew state before delay\n" +
    kSeparator + "ESCORE_GPIO_OUTPUT_LOW\n\nNew state after delay\n" + kSeparator + "ESCORE_GPIO_OUTPUT_HIGH\n";

// The characters a terminal shows: without the control sequences, blanks and
// line ends that a console draws them with.
std::string Visible(const std::string& drawn) {
  std::string shown;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == '\033' && i + 1 < drawn.size() && drawn[i + 1] == '[') {
      i += 2;
      while (i < drawn.size() && (drawn[i] < '@' || drawn[i] > '~')) ++i;
      continue;
    }
    if (drawn[i] != ' ' && drawn[i] != '\r' && drawn[i] != '\n') shown += drawn[i];
  }
  return shown;
}

// Processor time, user and system, of the children waited for.
uint64_t CpuMicros(const rusage& usage) {
  const auto micros = [](const timeval& t) {
    return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_usec);
  };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

// The transcript of a full run with other settings.
std::string Transcript(const std::string& gpio, const std::string& delay) {
  std::string transcript = kFullRun;
  transcript.replace(
      transcript.find("Get GPIO5\nDELAYTIME = 20\n"), 25, "Get GPIO" + gpio + "\nDELAYTIME = " + delay + "\n");
  return transcript;
}

// Whether `text` is `pattern`, where each '#' in the pattern stands for one
// or more digits.
bool MatchesWithNumbers(const std::string& text, const std::string& pattern) {
  size_t t = 0;
  for (const char p : pattern) {
    if (p != '#') {
      if (t >= text.size() || text[t] != p) return false;
      ++t;
      continue;
    }
    const size_t digits = t;
    while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
    if (t == digits) return false;
  }
  return t == text.size();
}

TEST_F(EndToEnd, FullRunPrintsTheTranscriptAndExitsZero) {
  const Result result = Run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kFullRun);
  EXPECT_EQ(Errors(), "");
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(calls.size(), 12u);
  EXPECT_EQ(CallAt(calls, 7), "TovLibSetSioGpioValue 5 16");
  EXPECT_EQ(CallAt(calls, 9), "TovLibSetSioGpioValue 5 32");
  EXPECT_EQ(CallAt(calls, 11), "TovLibDllUnInit");
}

TEST_F(EndToEnd, AnArgumentTheProgramDoesNotTakeTouchesNothing) {
  // A mistyped option, a pin on the command line, an option of another
  // tool; also beside one that is taken, before it or after it.
  const struct {
    const char* arguments;
    const char* refused;
  } cases[] = {
      {"-v", "-v"},
      {"75", "75"},
      {"--dry-run", "--dry-run"},
      {"--help extra", "extra"},
      {"-x --version", "-x"},
      {"''", ""},
      {"'\x1b[2J'", "?[2J"},
  };
  for (const auto& c : cases) {
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.out, "") << c.arguments;
    EXPECT_EQ(Calls(), std::vector<std::string>{}) << c.arguments;
    const std::string errors = Errors();
    const std::string first =
        std::string("gpiocheck: unknown argument '") + c.refused + "': nothing was touched\nUsage: gpiocheck ";
    EXPECT_EQ(errors.rfind(first, 0), 0u) << c.arguments << ":\n" << errors;
    // What the tool does, and where its settings are.
    EXPECT_NE(errors.find(Shown("GPIOSet.ini")), std::string::npos) << c.arguments << ":\n" << errors;
    EXPECT_NE(errors.find("--help"), std::string::npos) << c.arguments << ":\n" << errors;
  }
}

TEST_F(EndToEnd, HelpAndVersionLeaveTheBoardAlone) {
  const struct {
    const char* arguments;
    const char* out;  // '#': digits
    std::vector<std::string> calls;
  } cases[] = {
      {"--help", nullptr, {}},
      {"-h", nullptr, {}},
      {"'/?'", nullptr, {}},
      {"--help -h", nullptr, {}},
      {"--version", "gpiocheck #.#.#\nTovCore library 1.2.3.4\n", {"TovLibDllGetVersion"}},
  };
  for (const auto& c : cases) {
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 0) << c.arguments;
    if (c.out == nullptr) {
      EXPECT_EQ(result.out.rfind("Usage: gpiocheck ", 0), 0u) << c.arguments << ":\n" << result.out;
      EXPECT_NE(result.out.find("--version"), std::string::npos) << c.arguments;
      // The file it reads, and how pins are numbered.
      EXPECT_NE(result.out.find(" " + Shown("GPIOSet.ini") + ":\n"), std::string::npos) << c.arguments << ":\n"
                                                                                        << result.out;
      EXPECT_NE(result.out.find("bank times ten plus the bit (GPIO74: bank 7, bit 4)"), std::string::npos)
          << c.arguments;
    } else {
      EXPECT_TRUE(MatchesWithNumbers(result.out, c.out)) << c.arguments << ":\n" << result.out;
    }
    EXPECT_EQ(Errors(), "") << c.arguments;
    EXPECT_EQ(Calls(), c.calls) << c.arguments;
  }
}

TEST_F(EndToEnd, AReportThatCannotBeWrittenIsNamedOnStandardError) {
  // With the system's own words for why: a full disk is no other error.
  const struct {
    const char* what;
    const char* errors;
  } cases[] = {
      {"a full disk", "gpiocheck: the report was not written in full to standard output: No space left on device\n"},
      {"closed", "gpiocheck: standard output is closed: the report was not written\n"},
  };
  for (const auto& c : cases) {
    const std::string rest = " 2> " + Quoted((dir.path / "stderr.txt").string()) + " < /dev/null";
    std::string command;
    if (std::string(c.what) == "a full disk") {
      command = Command("", "> /dev/full" + rest);
    } else if (!IsWindowsProgram()) {
      command = Command("", ">&-" + rest);
    } else {
      // Windows starts a program without a standard output handle only when
      // its parent says so, as a service or a scheduled task may.
      const fs::path launcher = fs::path(TheBuild().dir) / "tests" / "launch_without_output.exe";
      command = "cd " + Quoted((dir.path / "elsewhere").string()) + " && exec " + TheBuild().runner + " " +
                Quoted(launcher.string()) + " " + Quoted(Shown(exe)) + rest;
    }
    fs::remove(home / "trace.log");
    EXPECT_EQ(RunCommand(command).status, 0) << c.what;
    const std::string errors = Errors();
    if (IsWindowsProgram() && std::string(c.what) == "a full disk") {
      // Wine's C runtime keeps no reason for a failed write (Windows' own
      // gives ENOSPC): the line, with a reason, once.
      const std::string line = c.errors;
      const std::string start = line.substr(0, line.rfind(": ") + 2);
      EXPECT_EQ(errors.rfind(start, 0), 0u) << c.what << ":\n" << errors;
      EXPECT_GT(errors.size(), start.size() + 1) << c.what << ":\n" << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ":\n" << errors;
    } else {
      EXPECT_EQ(errors, c.errors) << c.what;
    }
    // The run itself is whole.
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(calls.size(), 12u) << c.what;
    EXPECT_EQ(CallAt(calls, 9), "TovLibSetSioGpioValue 5 32") << c.what;
  }
}

TEST_F(EndToEnd, ARefusedPinIsNamedOnStandardErrorAndTheReportStaysAsItIs) {
  Settings("[GPIOSETTINGS]\r\nGPIO=99\r\nDELAYTIME=20\r\n");
  const Result result = Run();
  EXPECT_EQ(result.status, 0);
  std::string expected = Transcript("99", "20");
  for (const char* state : {"ESCORE_GPIO_INPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH"}) {
    expected.replace(expected.find(state), strlen(state), "UNKNOWN VALUE[0x00]");
  }
  EXPECT_EQ(result.out, expected);
  const std::string read =
      "gpiocheck: the library refused to read pin 99 (0x0106 ERRLIB_INVALID_ID); the state lines show no reading\n";
  const std::string drive = "gpiocheck: the library refused to drive pin 99 low (0x0106 ERRLIB_INVALID_ID)\n";
  EXPECT_EQ(Errors(), read + drive);
  // Both streams into one log: each line stands where it belongs.
  const fs::path log = dir.path / "both.txt";
  EXPECT_EQ(RunCommand(Command("", "> " + Quoted(log.string()) + " 2>&1 < /dev/null")).status, 0);
  // The read is refused before its state line, the drive low after it.
  const std::string first = "Currnet state\n" + std::string(kSeparator);
  expected.replace(expected.find(first) + first.size(), 0, read);
  const std::string state = "UNKNOWN VALUE[0x00]\n";
  expected.replace(expected.find(state) + state.size(), 0, drive);
  EXPECT_EQ(WithoutCarriageReturns(ReadFile(log)), expected);
}

TEST_F(EndToEnd, PinIsHeldLowForTheWholeDelayAndNotMuchLonger) {
  // The upper bound is no benchmark (make bench has the figures): it holds on
  // a loaded machine and under valgrind, and still fails a wait that holds
  // the pin several times the delay.
  const uint64_t kSlack = 400000;
  for (const uint64_t delay : {1, 120, 1000}) {
    Settings("[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=" + std::to_string(delay) + "\n");
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    ASSERT_EQ(Run().status, 0);
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const uint64_t held = Stamp("TovLibSetSioGpioValue 5 32") - Stamp("TovLibSetSioGpioValue 5 16");
    EXPECT_GE(held, delay * 1000) << delay;
    EXPECT_LE(held, delay * 1000 + kSlack) << delay;
    // The wait sleeps and spins only its last 2 ms: the run's processor time
    // stays far below a long delay (not so under valgrind, which is slow).
    if (delay == 1000 && TheBuild().runner.find("valgrind") == std::string::npos) {
      EXPECT_LT(CpuMicros(after) - CpuMicros(before), delay * 1000 / 2) << "the wait spins";
    }
  }
}

TEST_F(EndToEnd, FailedInitEndsTheRunWithStatusZero) {
  Board("[FAIL]\nInit=0x104\n");
  const Result result = Run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(kBanner) + "DLL Version [1.2.3.4]\n(0x0104) ERRLIB_LIB_INIT_FAIL\n");
  EXPECT_EQ(LastCall(), "TovLibDllUnInit") << Errors();
}

// The interrupts a platform turns into a stop: Wine turns SIGINT into the
// console's Ctrl-C; the other two have no Windows counterpart it would
// deliver.
std::vector<int> StopSignals(bool windows) {
  return windows ? std::vector<int>{SIGINT} : std::vector<int>{SIGINT, SIGTERM, SIGHUP};
}

const char kLowState[] = "New state before delay\n--------------------------------------\nESCORE_GPIO_OUTPUT_LOW\n";

// The report of a run that has no pin to exercise: the identification alone.
const std::string kIdentification =
    std::string(kBanner) + "DLL Version [1.2.3.4]\nBIOS Version [E2E BIOS 7]\nPlatform [E2E-BOARD]\n" + kBanner;

// The calls of such a run: the identification and the release, no pin.
const std::vector<std::string> kIdentificationCalls = {"TovLibDllGetVersion",
                                                       "TovLibDllInit -> 1",
                                                       "TovLibGetBIOSVersion null 0",
                                                       "TovLibGetBIOSVersion buffer 10",
                                                       "TovLibGetPlatformName null 0",
                                                       "TovLibGetPlatformName buffer 9",
                                                       "TovLibDllUnInit"};

const char kNoPin[] = "no pin is chosen, so none was touched\n";

// Settings that give no pin leave the identification alone and touch no
// pin; a delay not read is no wait. Each is named on standard error; a
// sound file says nothing.
TEST_F(EndToEnd, SettingsNotReadAreNamedOnStandardError) {
  const std::string noPin = kNoPin;
  const struct {
    const char* what;
    std::function<void(EndToEnd&)> make;
    const char* gpio;  // null: no pin, so no pin is touched
    const char* delay;
    std::string errors;        // '@': the settings file as the program names it; '#': digits
    bool interrupted = false;  // during the wait
  } cases[] = {
      {"sound file", [](EndToEnd&) {}, "5", "20", ""},
      {"names in other letter case",
       [](EndToEnd& t) { t.Settings("[gpioSettings]\r\ngpio=5\r\nDelayTime=20\r\n"); },
       "5",
       "20",
       ""},
      {"no file, saved with a hidden extension",
       [](const EndToEnd& t) { fs::rename(t.home / "GPIOSet.ini", t.home / "GPIOSet.ini.txt"); },
       nullptr,
       nullptr,
       "gpiocheck: settings not read: cannot read @; " + noPin},
      {"a folder of that name",
       [](const EndToEnd& t) {
         fs::remove(t.home / "GPIOSet.ini");
         fs::create_directory(t.home / "GPIOSet.ini");
       },
       nullptr,
       nullptr,
       "gpiocheck: settings not read: cannot read @; " + noPin},
      {"section misspelt",
       [](EndToEnd& t) { t.Settings("[GPIOSETTING]\r\nGPIO=5\r\nDELAYTIME=20\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ has no section [GPIOSETTINGS]: " + noPin},
      {"no GPIO",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nDELAYTIME=20\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ has no value for GPIO in [GPIOSETTINGS]: " + noPin},
      {"no DELAYTIME",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=5\r\nDELAYTIME=\r\n"); },
       "5",
       "0",
       "gpiocheck: @ has no value for DELAYTIME in [GPIOSETTINGS]: it reads as 0\n"},
      {"zeros written are no slip",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=0\r\nDELAYTIME=0\r\n"); },
       "0",
       "0",
       ""},
      {"empty quotes",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=\"\"\r\nDELAYTIME=20\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ has no value for GPIO in [GPIOSETTINGS]: " + noPin},
      {"a key missing from a section that another follows",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=5\r\n[OTHER]\r\nDELAYTIME=20\r\n"); },
       "5",
       "0",
       "gpiocheck: @ has no value for DELAYTIME in [GPIOSETTINGS]: it reads as 0\n"},
      {"words for numbers",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=five\r\nDELAYTIME=O7\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ gives GPIO=five in [GPIOSETTINGS], which is not a number: " + noPin},
      {"the manual's spelling of a pin",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=GPIO74\r\nDELAYTIME=20\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ gives GPIO=GPIO74 in [GPIOSETTINGS], which is not a number: " + noPin},
      {"a bank and a bit",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=7.4\r\nDELAYTIME=20\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ gives GPIO=7.4 in [GPIOSETTINGS], which is not a whole number: " + noPin},
      {"a pin past 32 bits, which would wrap to pin 74",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=4294967370\r\nDELAYTIME=20\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ gives GPIO=4294967370 in [GPIOSETTINGS], which does not fit 32 bits: " + noPin},
      {"a delay that would read as a shorter one",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=5\r\nDELAYTIME=1,000\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ gives DELAYTIME=1,000 in [GPIOSETTINGS], which is not a whole number: no pin was touched\n"},
      {"a word for the delay",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=5\r\nDELAYTIME=O7\r\n"); },
       "5",
       "0",
       "gpiocheck: @ gives DELAYTIME=O7 in [GPIOSETTINGS], which is not a number: it reads as 0\n"},
      {"a number past the 29 characters read",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=\"" + std::string(30, ' ') + "7\"\r\nDELAYTIME=20\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ gives GPIO=                              7 in [GPIOSETTINGS], which is not a number: " + noPin},
      {"a comment after the section's name",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]   ; pin number [0-63]\r\nGPIO=5\r\nDELAYTIME=20\r\n"); },
       nullptr,
       nullptr,
       "gpiocheck: @ has no section [GPIOSETTINGS]: " + noPin},
      {"negative delay, interrupted during its wait",
       [](EndToEnd& t) { t.Settings("[GPIOSETTINGS]\r\nGPIO=5\r\nDELAYTIME=-5\r\n"); },
       "5",
       "-5",
       "gpiocheck: DELAYTIME = -5 is waited as 4294967291 ms (49.7 days)\n"
       "gpiocheck: wait cut short after # of 4294967291 ms\n",
       true},
  };
  for (const auto& c : cases) {
    fs::remove_all(home / "GPIOSet.ini");
    fs::remove(home / "GPIOSet.ini.txt");
    Settings("[GPIOSETTINGS]\r\nGPIO=5\r\nDELAYTIME=20\r\n");
    c.make(*this);
    Result result{};
    if (c.interrupted) {
      const pid_t pid = Start();
      ASSERT_GT(pid, 0);
      EXPECT_TRUE(WaitForOutput(pid, kLowState)) << c.what;
      // Said at once, not when the wait has ended.
      const auto errors = [this] { return Errors(); };
      EXPECT_TRUE(WaitFor(pid, errors, " days)\n")) << c.what << ": standard error holds back its line";
      kill(pid, SIGINT);
      result = Wait(pid);
    } else {
      result = Run();
    }
    EXPECT_EQ(result.status, 0) << c.what;
    std::string errors = c.errors;
    for (size_t file = errors.find('@'); file != std::string::npos; file = errors.find('@')) {
      errors.replace(file, 1, Shown("GPIOSet.ini"));
    }
    EXPECT_TRUE(MatchesWithNumbers(Errors(), errors)) << c.what << ":\n" << Errors() << "expected:\n" << errors;
    const std::vector<std::string> calls = Calls();
    if (c.gpio == nullptr) {
      EXPECT_EQ(result.out, kIdentification) << c.what;
      EXPECT_EQ(calls, kIdentificationCalls) << c.what;
      continue;
    }
    EXPECT_EQ(result.out, Transcript(c.gpio, c.delay)) << c.what;
    EXPECT_EQ(CallAt(calls, 7), std::string("TovLibSetSioGpioValue ") + c.gpio + " 16") << c.what;
    EXPECT_EQ(CallAt(calls, 9), std::string("TovLibSetSioGpioValue ") + c.gpio + " 32") << c.what;
  }
}

TEST_F(EndToEnd, ClosedOutputPipeStillExitsZero) {
  Settings("[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=300\n");
  EXPECT_EQ(RunIntoShortPipe().status, 0);
}

TEST_F(EndToEnd, LowStateCanBeReadWhileThePinIsHeld) {
  Settings("[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=60000\n");
  const pid_t pid = Start();
  ASSERT_GT(pid, 0);
  const bool shown = WaitForOutput(pid, kLowState);
  int raw = 0;
  const bool running = waitpid(pid, &raw, WNOHANG) == 0;
  kill(-pid, SIGKILL);
  waitpid(pid, &raw, 0);
  EXPECT_TRUE(shown) << Printed();
  EXPECT_TRUE(running) << "the program ended before the delay did";
}

TEST_F(EndToEnd, InterruptDuringTheWaitFinishesTheRunCleanly) {
  // Also when the library puts handlers of its own in place as it loads
  // (handlers that end the process at once, and would leave the pin low).
  for (const char* board : {"", "[QUIRKS]\nStopHandlers=1\n"})
    for (const int signo : StopSignals(IsWindowsProgram())) {
      Board(board);
      Settings("[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=60000\n");
      const auto started = std::chrono::steady_clock::now();
      const pid_t pid = Start();
      ASSERT_GT(pid, 0);
      EXPECT_TRUE(WaitForOutput(pid, kLowState)) << signo;
      // The wait has lasted at least this long when the interrupt comes.
      const int kHeldMillis = 300;
      usleep(kHeldMillis * 1000);
      kill(pid, signo);
      const auto interrupted = std::chrono::steady_clock::now();
      const Result result = Wait(pid);
      const auto now = std::chrono::steady_clock::now();
      const auto runMillis = std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count();
      // The interrupt ends the wait, not the delay: generous for valgrind,
      // far short of the minute.
      EXPECT_LT(now - interrupted, std::chrono::seconds(15)) << signo;
      EXPECT_EQ(result.status, 0) << signo;
      std::string expected = kFullRun;
      expected.replace(expected.find("DELAYTIME = 20"), 14, "DELAYTIME = 60000");
      EXPECT_EQ(result.out, expected) << signo;
      const std::vector<std::string> calls = Calls();
      EXPECT_EQ(CallAt(calls, 9), "TovLibSetSioGpioValue 5 32") << signo;
      EXPECT_EQ(CallAt(calls, 11), "TovLibDllUnInit") << signo;
      const std::string errors = Errors();
      EXPECT_EQ(errors.rfind("gpiocheck: wait cut short after ", 0), 0u) << errors;
      EXPECT_NE(errors.find(" of 60000 ms\n"), std::string::npos) << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
      // Milliseconds of the wait: about as long as it was held (the program
      // takes its start a moment after the test sees the low state), not more
      // than the run took.
      const long waited = strtol(errors.c_str() + strlen("gpiocheck: wait cut short after "), nullptr, 10);
      EXPECT_GE(waited, kHeldMillis - 50) << errors;
      EXPECT_LE(waited, runMillis) << errors;
    }
}

TEST_F(EndToEnd, SecondInterruptStillEndsTheProgramWhenTheReleaseHangs) {
  // A library that hangs in its release after a first interrupt: a second
  // one, of any kind, must end the program all the same, and the report is
  // out in full before the release begins.
  Settings("[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=60000\n");
  std::string fullRun = kFullRun;
  fullRun.replace(fullRun.find("DELAYTIME = 20"), 14, "DELAYTIME = 60000");
  const struct {
    const char* when;
    const char* board;
    std::function<bool(EndToEnd&, pid_t)> reached;  // the moment of the first interrupt
    std::string out;
  } cases[] = {
      {"during the wait",
       "[QUIRKS]\nUnInitMillis=60000\n",
       [](EndToEnd& t, pid_t pid) { return t.WaitForOutput(pid, kLowState); },
       fullRun},
      // Linux only: on Windows the library's start-up runs before any code of
      // the program's own.
      {"while the library loads",
       "[QUIRKS]\nLoadMillis=1000\nUnInitMillis=60000\n",
       [](EndToEnd& t, pid_t pid) { return t.WaitForTrace(pid, "TovCore load waits 1000 ms"); },
       ""},
  };
  const std::vector<int> signals = StopSignals(IsWindowsProgram());
  for (const auto& c : cases) {
    if (IsWindowsProgram() && std::string(c.when) == "while the library loads") continue;
    Board(c.board);
    for (size_t i = 0; i < signals.size(); ++i) {
      const int first = signals[i];
      const int second = signals[(i + 1) % signals.size()];
      const std::string what = std::string(c.when) + " " + std::to_string(first) + " " + std::to_string(second);
      const pid_t pid = Start();
      ASSERT_GT(pid, 0);
      EXPECT_TRUE(c.reached(*this, pid)) << what;
      kill(pid, first);
      EXPECT_TRUE(WaitForTrace(pid, "TovLibDllUnInit waits 60000 ms")) << what;
      EXPECT_EQ(Printed(), c.out) << what;
      kill(pid, second);
      int raw = 0;
      for (int j = 0; j < 1000 && waitpid(pid, &raw, WNOHANG) == 0; ++j) usleep(10000);
      const bool ended = waitpid(pid, &raw, WNOHANG) != 0;
      if (!ended) {
        kill(-pid, SIGKILL);
        waitpid(pid, &raw, 0);
      }
      EXPECT_TRUE(ended) << what << ": still running 10 s after the second interrupt";
      if (!IsWindowsProgram()) {
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == second) << what << ": status " << raw;
      }
    }
  }
}

TEST_F(EndToEnd, InterruptWhileTheLibraryLoadsOrStartsLeavesThePinUntouched) {
  const std::string version = std::string(kBanner) + "DLL Version [1.2.3.4]\n";
  const struct {
    const char* quirk;
    const char* begins;  // the trace line that says the slow part has begun
    std::string shown;   // what a log shows while it lasts, and at the end
    std::vector<std::string> calls;
  } cases[] = {
      // Load-time work runs before any code of the program's own on Windows,
      // where a stop then ends the process the system's way.
      {"LoadMillis", "TovCore load waits 2000 ms", "", {"TovCore load waits 2000 ms", "TovLibDllUnInit"}},
      {"InitMillis",
       "TovLibDllInit waits 2000 ms",
       version,
       {"TovLibDllGetVersion", "TovLibDllInit waits 2000 ms", "TovLibDllInit -> 1", "TovLibDllUnInit"}},
  };
  for (const auto& c : cases) {
    if (IsWindowsProgram() && std::string(c.quirk) == "LoadMillis") continue;
    Board(std::string("[QUIRKS]\n") + c.quirk + "=2000\n");
    for (const int signo : StopSignals(IsWindowsProgram())) {
      const pid_t pid = Start();
      ASSERT_GT(pid, 0);
      EXPECT_TRUE(WaitForTrace(pid, c.begins)) << c.quirk << " " << signo;
      EXPECT_EQ(Printed(), c.shown) << c.quirk << " " << signo;
      kill(pid, signo);
      const Result result = Wait(pid);
      EXPECT_EQ(result.status, 0) << c.quirk << " " << signo;
      EXPECT_EQ(result.out, c.shown) << c.quirk << " " << signo;
      EXPECT_EQ(Calls(), c.calls) << c.quirk << " " << signo;
      EXPECT_EQ(Errors(), "gpiocheck: interrupted before the pin was driven; the pin was not touched\n")
          << c.quirk << " " << signo;
    }
  }
}

TEST_F(EndToEnd, BooleanResultsAreReadFromTheLowByteOnly) {
  // The library leaves noise above the low byte of every boolean result.
  Board("[QUIRKS]\nNoisyBool=1\n[FAIL]\nPlatformNameFill=0x109\n");
  std::string expected = kFullRun;
  expected.replace(expected.find("Platform [E2E-BOARD]\n"), 21, "(0x0109) ERRLIB_THREAD_LOCKED\n");
  Result result = Run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, expected);

  Board("[QUIRKS]\nNoisyBool=1\n[FAIL]\nInit=0x104\n");
  result = Run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(kBanner) + "DLL Version [1.2.3.4]\n(0x0104) ERRLIB_LIB_INIT_FAIL\n");
  EXPECT_EQ(LastCall(), "TovLibDllUnInit") << Errors();
}

TEST_F(EndToEnd, FolderNameOutsideTheWindowsCodePageStillFindsTheSettings) {
  MoveHome("ゲート表 功許 test");
  // A user may rename the program; here its name ends in a character whose
  // second byte in code page 932 is a backslash, after the last real one.
  const std::string renamed = IsWindowsProgram() ? "点検表.exe" : "点検表";
  fs::rename(home / exe, home / fs::u8path(renamed));
  exe = renamed;
  Settings("[GPIOSETTINGS]\r\nGPIO=7\r\nDELAYTIME=30\r\n");
  // Code pages 1252 (none of these characters), 932 (表 ends in a
  // backslash byte) and 950 (功 and 許 do).
  for (const char* codePage : {"C.UTF-8", "ja_JP.UTF-8", "zh_TW.UTF-8"}) {
    locale = codePage;
    const Result result = Run();
    EXPECT_EQ(result.status, 0) << codePage;
    EXPECT_NE(result.out.find("Get GPIO7\nDELAYTIME = 30\n"), std::string::npos) << codePage << ":\n" << result.out;
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(CallAt(calls, 7), "TovLibSetSioGpioValue 7 16") << codePage;
    EXPECT_EQ(CallAt(calls, 9), "TovLibSetSioGpioValue 7 32") << codePage;
  }
  // A line that names the folder shows it as it is, in a file and on a
  // terminal (under Wine, a console) alike.
  fs::rename(home / "GPIOSet.ini", home / "GPIOSet.ini.txt");
  const std::string line = "gpiocheck: settings not read: cannot read " + Shown("GPIOSet.ini") + "; " + kNoPin;
  for (const char* codePage : {"C.UTF-8", "ja_JP.UTF-8", "zh_TW.UTF-8"}) {
    locale = codePage;
    EXPECT_EQ(Run().status, 0) << codePage;
    EXPECT_EQ(Errors(), line) << codePage;
    Result result{};
    const std::string terminal = RunWithTerminal(2, &result);
    EXPECT_EQ(result.status, 0) << codePage;
    EXPECT_NE(Visible(terminal).find(Visible(line)), std::string::npos) << codePage << ":\n" << terminal;
  }
}

TEST_F(EndToEnd, WindowsPathLimitIsKept) {
  if (!IsWindowsProgram()) GTEST_SKIP() << "the limit of Windows paths";
  // Wine shows the program's Linux path behind the drive Z:. A path of 259
  // characters fits the 260 of Windows with its terminating zero; one more
  // is refused, and the settings then read as missing. A program renamed
  // shorter than GPIOSet.ini fits where the settings beside it do not.
  const size_t drive = 2;  // "Z:"
  const struct {
    size_t length;  // of the program's path
    const char* name;
    bool read;
  } cases[] = {
      {259, "gpiocheck.exe", true}, {260, "gpiocheck.exe", false}, {256, "gpio.exe", true}, {257, "gpio.exe", false}};
  for (const auto& c : cases) {
    fs::rename(home / exe, home / c.name);
    exe = c.name;
    const size_t folder = c.length - drive - 1 - exe.size();
    std::string relative = "limit" + std::to_string(c.length) + exe;
    const auto folderSize = [&] { return dir.path.string().size() + 1 + relative.size(); };
    while (folderSize() < folder) {
      // One more separator and a name of at most 200 characters; never
      // leave a single one over, which would make an empty name.
      const size_t rest = folder - folderSize() - 1;
      relative += "/" + std::string(rest > 200 ? (rest - 200 < 2 ? 150 : 200) : rest, 'd');
    }
    MoveHome(relative);
    ASSERT_EQ(drive + (home / exe).string().size(), c.length);
    const Result result = Run();
    EXPECT_EQ(result.status, 0) << c.length << " " << exe;
    // The simulator, in the same folder, does not find its profile either:
    // its default board identifies itself; no pin follows where the
    // settings were not read.
    if (c.read) {
      const size_t settings = result.out.find("Get GPIO");
      EXPECT_EQ(settings == std::string::npos ? result.out : result.out.substr(settings),
                kFullRun.substr(kFullRun.find("Get GPIO")))
          << c.length << " " << exe;
    } else {
      const std::string defaultBoard = std::string(kBanner) +
                                       "DLL Version [2.4.0.17]\nBIOS Version [SIMBIOS 1.07.2 (simulated)]\n"
                                       "Platform [SIM-SIO-BOARD]\n" +
                                       kBanner;
      EXPECT_EQ(result.out, defaultBoard) << c.length << " " << exe;
    }
    EXPECT_EQ(Errors(),
              c.read ? ""
                     : std::string("gpiocheck: settings not read: the path of GPIOSet.ini beside the program is too "
                                   "long or cannot be had; ") +
                           kNoPin)
        << c.length << " " << exe;
  }
}

TEST_F(EndToEnd, OnlyAConsoleOnStandardOutputIsCleared) {
  // gpiocheck > log.txt from a terminal: the log starts with the banner.
  // (Wine gives the program a console on a terminal.)
  Result result{};
  std::string terminal = RunWithTerminal(2, &result);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kFullRun);
  if (!IsWindowsProgram()) {
    EXPECT_EQ(terminal, "");
  }
  // On the terminal itself, the clearing comes first.
  terminal = RunWithTerminal(1, &result);
  EXPECT_EQ(result.status, 0);
  if (IsWindowsProgram()) {
    // Wine's console draws the screen CLS cleared, then sends the cursor
    // home, before it draws the banner one character at a time.
    const size_t home = terminal.find("\033[H");
    EXPECT_TRUE(home != std::string::npos && home < terminal.find('=')) << terminal.substr(0, 400);
  } else {
    EXPECT_EQ(terminal.rfind("\033[H\033[2J\033[3J==============================================\r\n", 0), 0u)
        << terminal;
  }
}

// What follows relies on POSIX behaviour: descriptors, FIFOs, the Linux settings reader.

using EndToEndPosix = EndToEnd;

TEST_F(EndToEndPosix, ClosedStandardStreamsLeaveTheLibrarysFilesAlone) {
  // A settings slip gives standard error a line too.
  Settings("[GPIOSETTINGS]\nGPIO=5\n");
  for (const int fd : {1, 2}) {
    // valgrind cannot start without its own standard error.
    if (fd == 2 && TheBuild().runner.find("valgrind") != std::string::npos) continue;
    fs::remove(home / "trace.log");
    EXPECT_EQ(RunWithClosed(fd).status, 0) << fd;
    const std::string trace = ReadFile(home / "trace.log");
    EXPECT_EQ(trace.find("DLL Version"), std::string::npos) << fd << ":\n" << trace;
    EXPECT_EQ(trace.find("gpiocheck:"), std::string::npos) << fd << ":\n" << trace;
    EXPECT_EQ(Calls().size(), 12u) << fd << ":\n" << trace;
  }
}

TEST_F(EndToEnd, UnfilledAnswersShowAsZerosOrNothingNeverAsOldBytes) {
  // Under valgrind, an uninitialised byte that reaches the output fails the
  // run: the version numbers, the pin's record and a text the library fills
  // shorter than it said, with no terminating zero.
  Board("[QUIRKS]\nFillVersion=0\nFillStatus=0\nBIOSVersionLength=40\nTerminate=0\n");
  const Result result = Run();
  EXPECT_EQ(result.status, 0);
  std::string expected = kFullRun;
  expected.replace(expected.find("1.2.3.4"), 7, "0.0.0.0");
  for (const char* state : {"ESCORE_GPIO_INPUT_LOW", "ESCORE_GPIO_OUTPUT_LOW", "ESCORE_GPIO_OUTPUT_HIGH"}) {
    expected.replace(expected.find(state), strlen(state), "UNKNOWN VALUE[0x00]");
  }
  EXPECT_EQ(result.out, expected);
}

TEST_F(EndToEndPosix, IgnoredOrBlockedStopSignalsLeaveThePulseWhole) {
  Settings("[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=1000\n");
  std::string expected = kFullRun;
  expected.replace(expected.find("DELAYTIME = 20"), 14, "DELAYTIME = 1000");
  const struct {
    Inherited inherited;
    int signo;
  } cases[] = {{kIgnored, SIGHUP}, {kIgnored, SIGINT}, {kBlockedAndPending, SIGTERM}};
  for (const auto& c : cases) {
    const pid_t pid = Start(c.inherited, c.signo);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitForOutput(pid, kLowState)) << c.signo;
    // Twice: the first must not turn the second into a fatal one.
    kill(pid, c.signo);
    usleep(50000);
    kill(pid, c.signo);
    const Result result = Wait(pid);
    EXPECT_EQ(result.status, 0) << c.signo;
    EXPECT_EQ(result.out, expected) << c.signo;
    EXPECT_EQ(Errors(), "") << c.signo;
    EXPECT_GE(Stamp("TovLibSetSioGpioValue 5 32") - Stamp("TovLibSetSioGpioValue 5 16"), 1000000u) << c.signo;
  }
}

TEST_F(EndToEndPosix, SettingsThatAreNoRegularFileOrTooLargeGiveNoPin) {
  const std::string settings = "[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=20\n";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
      {"oversized",
       [&](const fs::path& path) { WriteFile(path, settings + std::string(size_t{2} * 1024 * 1024, ';')); }},
  };
  for (const auto& c : cases) {
    fs::remove(home / "GPIOSet.ini");
    c.make(home / "GPIOSet.ini");
    const Result result = Run();
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(result.out, kIdentification) << c.what;
    const std::string shown = c.what == std::string("link to /dev/zero") ? "/dev/zero" : Shown("GPIOSet.ini");
    EXPECT_EQ(Errors(), "gpiocheck: settings not read: cannot read " + shown + "; " + kNoPin) << c.what;
    EXPECT_EQ(Calls(), kIdentificationCalls) << c.what;
  }
}

TEST_F(EndToEndPosix, SettingsBehindLinksAreNamedByTheFileTheUserEdits) {
  // As the Debian package has it: a link beside the program into /etc, also
  // when the file there was moved away; and a folder reached by a link.
  const fs::path etc = dir.path / "etc" / "gpiocheck";
  fs::create_directories(etc);
  fs::create_directory_symlink(dir.path / "etc", dir.path / "etc-link");
  const struct {
    const char* what;
    const char* contents;  // null: the file is not there
    fs::path target;
    std::string errors;  // '@': the file in etc
  } cases[] = {
      {"moved away",
       nullptr,
       etc / "GPIOSet.ini",
       "gpiocheck: settings not read: cannot read @; " + std::string(kNoPin)},
      {"no pin",
       "[GPIOSETTINGS]\nGPIO=GPIO74\n",
       etc / "GPIOSet.ini",
       "gpiocheck: @ gives GPIO=GPIO74 in [GPIOSETTINGS], which is not a number: " + std::string(kNoPin)},
      {"relative, through a linked folder",
       "[GPIOSETTINGS]\nGPIO=5\n",
       fs::path("etc-link") / "gpiocheck" / "GPIOSet.ini",
       "gpiocheck: @ has no value for DELAYTIME in [GPIOSETTINGS]: it reads as 0\n"},
  };
  for (const auto& c : cases) {
    fs::remove(etc / "GPIOSet.ini");
    if (c.contents != nullptr) WriteFile(etc / "GPIOSet.ini", c.contents);
    fs::remove(home / "GPIOSet.ini");
    fs::create_symlink(c.target, home / "GPIOSet.ini");
    const Result result = Run();
    EXPECT_EQ(result.status, 0) << c.what;
    std::string errors = c.errors;
    errors.replace(errors.find('@'), 1, (etc / "GPIOSet.ini").string());
    EXPECT_EQ(Errors(), errors) << c.what;
    EXPECT_EQ(result.out,
              c.contents != nullptr && std::string(c.what) != "no pin" ? Transcript("5", "0") : kIdentification)
        << c.what;
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc >= 4) TheBuild() = Build{argv[1], argv[2], argv[3], argc >= 5 ? argv[4] : ""};
  return RUN_ALL_TESTS();
}
