// Linked into the in-process tests: a test that hangs (a wait that never
// ends, a reader that never steps on) fails by name within a bound, instead
// of holding the suite until an outside limit ends it with no test named.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Far above any of these tests' own time (milliseconds), sanitizers and
// emulation included.
const int kLimitSeconds = 10;

// Never destroyed: the watching thread may still wait on it while the
// program ends.
struct Watch {
  std::mutex mutex;
  std::condition_variable changed;
  std::string test;  // the test under way; empty between tests
  unsigned long started = 0;
};

Watch& TheWatch() {
  static Watch* watch = new Watch;
  return *watch;
}

void WatchTests() {
  Watch& watch = TheWatch();
  std::unique_lock<std::mutex> lock(watch.mutex);
  for (;;) {
    watch.changed.wait(lock, [&] { return !watch.test.empty(); });
    const unsigned long started = watch.started;
    const bool ended = watch.changed.wait_for(
        lock, std::chrono::seconds(kLimitSeconds), [&] { return watch.test.empty() || watch.started != started; });
    if (!ended) {
      fprintf(stderr, "watchdog: %s did not finish within %d s: it hangs\n", watch.test.c_str(), kLimitSeconds);
      fflush(stderr);
      _exit(1);
    }
  }
}

struct Listener : testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    Watch& watch = TheWatch();
    {
      const std::lock_guard<std::mutex> lock(watch.mutex);
      watch.test = std::string(info.test_suite_name()) + "." + info.name();
      ++watch.started;
    }
    watch.changed.notify_all();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    Watch& watch = TheWatch();
    {
      const std::lock_guard<std::mutex> lock(watch.mutex);
      watch.test.clear();
    }
    watch.changed.notify_all();
  }
};

const bool kWatching = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new Listener);
  std::thread(WatchTests).detach();
  return true;
}();

}  // namespace
