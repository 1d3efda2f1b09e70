/*
 * Checks the Linux side of the platform layer against the system itself: the executable path
 * against /proc/self/exe, sleeps against the monotonic clock while signals arrive, file and
 * profile reads against odd kinds of file, link resolution against chains and loops, and stop
 * handling. Each test builds what it needs in a TempDir or a pipe and puts back any standard
 * descriptor it closed. The SIGALRM handler and what PlatformPrepareProcess changes stay in the
 * test process afterwards. The stop test runs in a forked child, so the SIGTERM that ends it ends
 * only the child.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/profile.h"
#include "tests/support.h"

namespace {

TEST(LinuxPlatform, ExecutablePathIsThisProgramAndRefusesWhatDoesNotFit) {
  char buffer[4096];
  ASSERT_TRUE(PlatformExecutablePath(buffer, sizeof buffer));
  char expected[4096] = {};
  // readlink writes no terminator, so the buffer starts zeroed and one byte is held back for it.
  ASSERT_GT(readlink("/proc/self/exe", expected, sizeof expected - 1), 0);
  EXPECT_STREQ(buffer, expected);

  const size_t length = strlen(expected);
  char exact[4096];
  // length + 1 is the smallest capacity that must succeed: the path plus its terminator.
  EXPECT_TRUE(PlatformExecutablePath(exact, length + 1));
  EXPECT_STREQ(exact, expected);
  char shorter[4096];
  // Filled beforehand so that a byte written at index length, one past the capacity given, would
  // show.
  memset(shorter, '#', sizeof shorter);
  EXPECT_FALSE(PlatformExecutablePath(shorter, length));
  EXPECT_STREQ(shorter, "");
  EXPECT_EQ(shorter[length], '#');
}

TEST(LinuxPlatform, SleepIsNeverShorterEvenWhenSignalsInterruptIt) {
  struct sigaction action = {};
  // A handler that does nothing keeps SIGALRM from ending the process. With sa_flags zero, each
  // alarm interrupts the sleep's system call instead of restarting it.
  action.sa_handler = [](int) {};
  sigaction(SIGALRM, &action, nullptr);
  // Interrupted every 5 ms, and left alone: a wait that never ends (one
  // given the clock's reading as its length, say) trips the watchdog.
  for (const useconds_t interval : {5000u, 0u}) {
    // With 5000 the alarm fires every 5 ms, so the 60 ms sleep is interrupted about twelve times;
    // with 0 no alarm is set.
    ualarm(interval, interval);
    const uint64_t start = PlatformMonotonicMicros();
    // A signal that is not a stop must not count as an interrupt, so the sleep still reports a
    // full wait.
    EXPECT_TRUE(PlatformSleep(60)) << interval;
    const uint64_t elapsed = PlatformMonotonicMicros() - start;
    ualarm(0, 0);
    EXPECT_GE(elapsed, 60000u) << interval;
  }
}

TEST(LinuxPlatform, OnlyARegularFileUpToTheLimitIsRead) {
  TempDir dir;
  const std::string settings = "[GPIOSETTINGS]\nGPIO=21\n";
  WriteFile(dir.path / "plain.ini", settings);
  WriteFile(dir.path / "oversized.ini", settings + std::string(kProfileFileLimit, ';'));
  // Exactly kProfileFileLimit bytes, so the limit itself is accepted. The oversized file above is
  // settings.size(), 23 bytes, over it.
  WriteFile(dir.path / "at-limit.ini", settings + std::string(kProfileFileLimit - settings.size(), ';'));
  ASSERT_EQ(mkfifo((dir.path / "fifo.ini").c_str(), 0600), 0);
  // Reached through a link, so the regular-file check must look at the target; reading it would
  // never end.
  std::filesystem::create_symlink("/dev/zero", dir.path / "zero.ini");
  std::filesystem::create_directory(dir.path / "folder.ini");
  const struct {
    const char* name;
    uint32_t expected;
  } cases[] = {{"plain.ini", 21},
               {"at-limit.ini", 21},
               {"oversized.ini", 3},
               {"fifo.ini", 3},  // would block a reader that waits for a writer
               {"zero.ini", 3},  // endless
               {"folder.ini", 3},
               {"absent.ini", 3}};
  for (const auto& c : cases) {
    // 3 is the fallback, so any refusal shows as 3 rather than the 21 written in the file.
    EXPECT_EQ(PlatformProfileInt("GPIOSETTINGS", "GPIO", 3, (dir.path / c.name).c_str()), c.expected) << c.name;
  }
  // A refusal says why, for a caller that tells the user.
  const struct {
    const char* name;
    int error;
  } refusals[] = {{"oversized.ini", EFBIG},
                  {"fifo.ini", EINVAL},
                  {"zero.ini", EINVAL},
                  {"folder.ini", EISDIR},
                  {"absent.ini", ENOENT}};
  for (const auto& r : refusals) {
    char* bytes = nullptr;
    size_t length = 0;
    // Cleared so that a value left by an earlier call cannot pass the check.
    errno = 0;
    EXPECT_FALSE(PlatformReadFile((dir.path / r.name).c_str(), kProfileFileLimit, &bytes, &length)) << r.name;
    EXPECT_EQ(errno, r.error) << r.name;
  }
  char* data = nullptr;
  size_t size = 99;
  // A limit one byte below the file's size is refused, and the outputs are still reset: size goes
  // from 99 to 0.
  EXPECT_FALSE(PlatformReadFile((dir.path / "plain.ini").c_str(), settings.size() - 1, &data, &size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  ASSERT_TRUE(PlatformReadFile((dir.path / "plain.ini").c_str(), settings.size(), &data, &size));
  EXPECT_EQ(std::string(data, size), settings);
  free(data);
}

TEST(LinuxPlatform, ResolvedPathFollowsLinksAsFarAsTheyLeadAndAlwaysEnds) {
  TempDir dir;
  namespace fs = std::filesystem;
  // Canonical, so the expected paths match what resolution gives even when the temporary folder
  // lies under a link.
  const fs::path base = fs::canonical(dir.path);
  fs::create_directories(base / "etc" / "gpiocheck");
  fs::create_directory_symlink(base / "etc", base / "etc-link");
  fs::create_directories(base / "lib");
  // As long as a link's target may be: with the folder before it, past the
  // system's path limit.
  const std::string long_target = std::string(4080, 'x');
  const struct {
    const char* what;
    fs::path link;
    std::string target;  // empty: no link
    fs::path expected;
  } cases[] = {
      {"a link to a file that is not there",
       base / "lib" / "a.ini",
       (base / "etc" / "gpiocheck" / "a.ini").string(),
       base / "etc" / "gpiocheck" / "a.ini"},
      {"relative, up and through a linked folder",
       base / "lib" / "b.ini",
       "../etc-link/gpiocheck/b.ini",
       base / "etc" / "gpiocheck" / "b.ini"},
      {"a chain of two", base / "lib" / "c.ini", "b.ini", base / "etc" / "gpiocheck" / "b.ini"},
      {"no link", base / "lib" / "plain.ini", "", base / "lib" / "plain.ini"},
      // Links that never end, and one whose target does not fit beside its
      // folder: the path as far as it could be followed, never a hang or an
      // overrun.
      {"a link to itself", base / "lib" / "self.ini", "self.ini", base / "lib" / "self.ini"},
      {"two links to each other", base / "lib" / "ping.ini", "pong.ini", base / "lib" / "ping.ini"},
      {"a target too long for its folder", base / "lib" / "long.ini", long_target, base / "lib" / "long.ini"},
  };
  // Completes the loop: the cases table links ping.ini to pong.ini, and this links pong.ini back.
  fs::create_symlink("ping.ini", base / "lib" / "pong.ini");
  for (const auto& c : cases) {
    if (!c.target.empty()) fs::create_symlink(c.target, c.link);
  }
  for (const auto& c : cases) {
    // Eight guard bytes past the capacity show whether anything was written beyond it.
    char buffer[kPlatformPathCapacity + 8];
    memset(buffer, '#', sizeof buffer);
    PlatformResolvedPath(c.link.c_str(), buffer, kPlatformPathCapacity);
    EXPECT_EQ(std::string(buffer), c.expected.string()) << c.what;
    EXPECT_EQ(std::string(buffer + kPlatformPathCapacity, 8), std::string(8, '#')) << c.what;
  }
  // A buffer too small for the result takes what fits, terminated.
  char small[8];
  PlatformResolvedPath((base / "lib" / "plain.ini").c_str(), small, sizeof small);
  // Capacity 8 holds seven characters and the terminator.
  EXPECT_EQ(std::string(small), (base / "lib" / "plain.ini").string().substr(0, 7));
}

TEST(LinuxPlatform, ClosedStandardDescriptorsAreOpenedOnTheNullDevice) {
  const int saved = dup(STDIN_FILENO);
  // With stdin closed, 0 is the lowest free descriptor, and a plain open would take it.
  close(STDIN_FILENO);
  PlatformOpenStandardDescriptors();
  const int next = open("/dev/null", O_RDONLY);
  EXPECT_GT(next, 2);  // nothing opened later lands on a standard descriptor
  close(next);
  // Puts the test process's own stdin back.
  dup2(saved, STDIN_FILENO);
  close(saved);
}

TEST(LinuxPlatform, StopSignalBeforeTheWaitEndsItAtOnceAndASecondEndsTheProcess) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const uint64_t start = PlatformMonotonicMicros();
  const pid_t child = fork();
  if (child == 0) {
    PlatformPrepareProcess();
    // The stop arrives before the wait begins, so the 10-second sleep must see it and return false
    // at once.
    kill(getpid(), SIGTERM);
    const char waited = PlatformSleep(10000) ? 'w' : 'c';
    if (write(ends[1], &waited, 1) != 1) _exit(3);
    // A second SIGTERM ends the child by that signal, so _exit(0) is reached only if it does not.
    kill(getpid(), SIGTERM);
    _exit(0);
  }
  close(ends[1]);
  char waited = 0;
  // Blocks until the child writes. If the child dies first, read returns 0, because both write
  // ends are then closed.
  EXPECT_EQ(read(ends[0], &waited, 1), 1);
  close(ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(waited, 'c');
  // Five seconds is well under the 10-second sleep, so passing shows the wait was cut short.
  EXPECT_LT(PlatformMonotonicMicros() - start, 5000000u);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST(LinuxPlatform, RedirectedOutputIsNotAConsole) {
  bool console = true;
  CaptureStdout([&] { console = PlatformOutputIsConsole(); });
  EXPECT_FALSE(console);
}

TEST(LinuxPlatform, ClosedOutputPipeDoesNotKillTheProcess) {
  // Changes this test process itself: without it, a write to a pipe with no reader raises SIGPIPE.
  PlatformPrepareProcess();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(write(ends[1], "x", 1), -1);  // EPIPE instead of death
  close(ends[1]);
}

}  // namespace
