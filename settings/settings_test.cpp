/*
 * Tests how the settings file's path is built beside the executable and how LoadGpioSettings reads
 * GPIO and DELAYTIME from that file. ComposePathBeside is called directly with a table of paths
 * and separators, and with shrinking capacities guarded by sentinel bytes. The fixture resets the
 * fake platform before each test and points its executable into a fresh temporary folder, so
 * SettingsPath and LoadGpioSettings look there. Case tables pair file contents with the expected
 * settings and the exact standard error text captured during each load.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "tests/fake_platform.h"
#include "tests/support.h"

namespace {

// The directory part, up to and including the last separator, is kept and the executable's name is
// replaced. With no separator at all, even in an empty path, the result is the bare file name.
TEST(ComposePathBeside, CutsAfterTheLastSeparator) {
  const struct {
    const char* executable;
    char separator;
    const char* expected;
  } cases[] = {
      {"C:\\tools\\check.exe", '\\', "C:\\tools\\GPIOSet.ini"},
      {"C:\\check.exe", '\\', "C:\\GPIOSet.ini"},
      {"/opt/board/gpiocheck", '/', "/opt/board/GPIOSet.ini"},
      {"/opt/board/", '/', "/opt/board/GPIOSet.ini"},
      {"gpiocheck", '/', "GPIOSet.ini"},
      {"", '/', "GPIOSet.ini"},
      {"/opt/a\\b/gpiocheck", '/', "/opt/a\\b/GPIOSet.ini"},  // only the system's separator cuts
  };
  for (const auto& c : cases) {
    // 260 bytes hold every expected result here, so each call must succeed.
    char buffer[260];
    EXPECT_TRUE(ComposePathBeside(c.executable, c.separator, kSettingsFileName, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, c.expected) << c.executable;
  }
}

TEST(ComposePathBeside, RefusesWhatDoesNotFitAndNeverWritesPastTheBuffer) {
  const std::string directory = "/" + std::string(40, 'd') + "/";
  const std::string executable = directory + "gpiocheck";
  // Worked numbers: the directory is 42 characters and sizeof gives 12, so exact is 54. The
  // capacities tried are 55, 54, 53, 43, 42 and 1, and only the first two fit.
  const size_t exact = directory.size() + sizeof "GPIOSet.ini";  // terminator included
  for (size_t capacity : {exact + 1, exact, exact - 1, directory.size() + 1, directory.size(), size_t{1}}) {
    // Eight '#' bytes past the capacity act as a sentinel that any overrun would change.
    std::string buffer(capacity + 8, '#');
    const bool fits = capacity >= exact;
    EXPECT_EQ(ComposePathBeside(executable.c_str(), '/', kSettingsFileName, &buffer[0], capacity), fits) << capacity;
    EXPECT_EQ(buffer.substr(capacity), std::string(8, '#')) << "wrote past a buffer of " << capacity;
    // On refusal the buffer must begin with a terminator. If no '\0' were written, find returns
    // npos and the whole buffer, sentinel included, would be compared against "".
    EXPECT_EQ(buffer.substr(0, buffer.find('\0')), fits ? directory + "GPIOSet.ini" : "") << capacity;
  }
  char untouched = '#';
  // With capacity zero not even a terminator may be written.
  EXPECT_FALSE(ComposePathBeside(executable.c_str(), '/', kSettingsFileName, &untouched, 0));
  EXPECT_EQ(untouched, '#');
}

struct SettingsFixture : testing::Test {
  void SetUp() override {
    // A fresh fake drops flags such as executablePathFails that an earlier test set.
    Fake() = FakePlatform();
    Fake().executablePath = (dir.path / "gpiocheck").string();
  }
  TempDir dir;
};

TEST_F(SettingsFixture, ReadsBothKeysFromTheFileBesideTheExecutable) {
  // CRLF line ends must read the same as bare LF.
  WriteFile(dir.path / "GPIOSet.ini", "[GPIOSETTINGS]\r\nGPIO=12\r\nDELAYTIME=250\r\n");
  const GpioSettings settings = LoadGpioSettings();
  EXPECT_EQ(settings.gpio, 12);
  EXPECT_EQ(settings.delayTime, 250);
  char path[kPlatformPathCapacity];
  EXPECT_TRUE(SettingsPath(path, sizeof path));
  EXPECT_EQ(path, (dir.path / "GPIOSet.ini").string());
}

TEST_F(SettingsFixture, NoPinIsChosenUnlessTheFileGivesOneAndWhatIsMissingIsNamed) {
  const std::string kNoFile = "<no file>";
  const std::string file = (dir.path / "GPIOSet.ini").string();
  const std::string noPin = ": no pin is chosen, so none was touched\n";
  const struct {
    // With exercisePin false, gpio and delayTime may still hold partial readings, as the
    // DELAYTIME=1,000 row shows (7 and 1). Callers must check exercisePin before using them.
    std::string contents;  // kNoFile: no file at all
    bool exercisePin;
    int32_t gpio;
    int32_t delayTime;
    std::string errors;
  } cases[] = {
      {kNoFile,
       false,
       0,
       0,
       "gpiocheck: settings not read: cannot read " + file + "; no pin is chosen, so none was touched\n"},
      {"[GPIOSETTINGS]\nGPIO=7\n",
       true,
       7,
       0,
       "gpiocheck: " + file + " has no value for DELAYTIME in [GPIOSETTINGS]: it reads as 0\n"},
      {"[GPIOSETTINGS]\nDELAYTIME=40\nGPIO=\n",
       false,
       0,
       0,
       "gpiocheck: " + file + " has no value for GPIO in [GPIOSETTINGS]" + noPin},
      // One line: without a pin the delay does not matter.
      {"[GPIOSETTINGS]\n", false, 0, 0, "gpiocheck: " + file + " has no value for GPIO in [GPIOSETTINGS]" + noPin},
      {"[GPIO_SETTINGS]\nGPIO=7\nDELAYTIME=40\n",
       false,
       0,
       0,
       "gpiocheck: " + file + " has no section [GPIOSETTINGS]" + noPin},
      {"[GPIOSETTINGS]\nGPIO=five\nDELAYTIME=\" -0x \"\n",
       false,
       0,
       0,
       "gpiocheck: " + file + " gives GPIO=five in [GPIOSETTINGS], which is not a number" + noPin},
      // The manual's spelling, a bank and a bit, a number with words after it:
      // each would drive a pin nobody chose.
      {"[GPIOSETTINGS]\nGPIO=GPIO74\nDELAYTIME=40\n",
       false,
       0,
       0,
       "gpiocheck: " + file + " gives GPIO=GPIO74 in [GPIOSETTINGS], which is not a number" + noPin},
      {"[GPIOSETTINGS]\nGPIO=7.4\nDELAYTIME=40\n",
       false,
       0,
       0,
       "gpiocheck: " + file + " gives GPIO=7.4 in [GPIOSETTINGS], which is not a whole number" + noPin},
      // A number beyond 32 bits would read as another pin (modulo 2^32).
      {"[GPIOSETTINGS]\nGPIO=4294967370\nDELAYTIME=40\n",
       false,
       0,
       0,
       "gpiocheck: " + file + " gives GPIO=4294967370 in [GPIOSETTINGS], which does not fit 32 bits" + noPin},
      // A delay that would read as less, or other, than written: the pin
      // would be held low for a time nobody asked for.
      {"[GPIOSETTINGS]\nGPIO=7\nDELAYTIME=1,000\n",
       false,
       7,
       1,
       "gpiocheck: " + file +
           " gives DELAYTIME=1,000 in [GPIOSETTINGS], which is not a whole number: no pin was touched\n"},
      {"[GPIOSETTINGS]\nGPIO=7\nDELAYTIME=0x100000001\n",
       false,
       7,
       1,
       "gpiocheck: " + file +
           " gives DELAYTIME=0x100000001 in [GPIOSETTINGS], which does not fit 32 bits: no pin was touched\n"},
      {"[GPIOSETTINGS]\nGPIO=+7up\nDELAYTIME=O7\n",
       false,
       0,
       0,
       "gpiocheck: " + file + " gives GPIO=+7up in [GPIOSETTINGS], which is not a whole number" + noPin},
      // Shown without its escape sequence.
      {"[GPIOSETTINGS]\nGPIO=\x1b[2Jnope\nDELAYTIME=1\n",
       false,
       0,
       0,
       "gpiocheck: " + file + " gives GPIO=?[2Jnope in [GPIOSETTINGS], which is not a number" + noPin},
      // A pin and a delay that is not read: no wait, as before; the value cut
      // to whole characters.
      {"[GPIOSETTINGS]\nGPIO=\" 0x4A \"\nDELAYTIME=\"" + std::string(62, 'x') + "\xc3\xa9\"\n",
       true,
       74,
       0,
       "gpiocheck: " + file + " gives DELAYTIME=" + std::string(62, 'x') +
           " in [GPIOSETTINGS], which is not a number: it reads as 0\n"},
      {"[GPIOSETTINGS]\nGPIO=7\nDELAYTIME=O7\n",
       true,
       7,
       0,
       "gpiocheck: " + file + " gives DELAYTIME=O7 in [GPIOSETTINGS], which is not a number: it reads as 0\n"},
      {"[GPIOSETTINGS]\nGPIO=0\nDELAYTIME=0\n", true, 0, 0, ""},      // a 0 that is written is a pin
      {"[GPIOSETTINGS]\nGPIO=-3\nDELAYTIME=-1\n", true, -3, -1, ""},  // no range test
  };
  for (const auto& c : cases) {
    // Removing the file first keeps an earlier case's file from serving the no-file case.
    std::filesystem::remove(dir.path / "GPIOSet.ini");
    if (c.contents != kNoFile) WriteFile(dir.path / "GPIOSet.ini", c.contents);
    // Starting from 99s and the opposite exercisePin means every field must be written by the
    // load, not left over from the start value.
    GpioSettings settings{99, 99, !c.exercisePin};
    const std::string errors = CaptureStderr([&] { settings = LoadGpioSettings(); });
    const std::string& what = c.contents;
    EXPECT_EQ(settings.exercisePin, c.exercisePin) << what;
    EXPECT_EQ(settings.gpio, c.gpio) << what;
    EXPECT_EQ(settings.delayTime, c.delayTime) << what;
    EXPECT_EQ(errors, c.errors) << what;
  }
}

TEST_F(SettingsFixture, AnExecutablePathThatCannotBeHadReadsAsMissing) {
  // If the loader fell back to this bare name in the working folder, gpio would read 9 instead of
  // 0.
  WriteFile("GPIOSet.ini", "[GPIOSETTINGS]\nGPIO=9\nDELAYTIME=9\n");  // a bare name must not be tried
  Fake().executablePathFails = true;
  GpioSettings settings{99, 99, true};
  EXPECT_EQ(CaptureStderr([&] { settings = LoadGpioSettings(); }),
            "gpiocheck: settings not read: the path of GPIOSet.ini beside the program is too long or cannot be had; "
            "no pin is chosen, so none was touched\n");
  // Removed before the checks so the file does not linger in the working folder for later tests.
  std::filesystem::remove("GPIOSet.ini");
  EXPECT_FALSE(settings.exercisePin);
  EXPECT_EQ(settings.gpio, 0);
  EXPECT_EQ(settings.delayTime, 0);
  char path[kPlatformPathCapacity];
  EXPECT_FALSE(SettingsPath(path, sizeof path));
  // On failure the buffer is left holding an empty string, not a partial path.
  EXPECT_STREQ(path, "");
}

TEST_F(SettingsFixture, APathThatDoesNotFitReadsAsMissing) {
  // The executable's path fits the system's limit; with the settings file's
  // name in place of its own, it does not.
  Fake().executablePath = "/" + std::string(kPlatformPathCapacity - 10, 'x') + "/gpio";
  // Worked numbers: the executable's path is capacity-4 characters and fits with its terminator.
  // Putting GPIOSet.ini (11 characters) in place of gpio (4) makes capacity+3, which does not fit.
  char path[kPlatformPathCapacity];
  EXPECT_FALSE(SettingsPath(path, sizeof path));
  GpioSettings settings{99, 99, true};
  CaptureStderr([&] { settings = LoadGpioSettings(); });
  EXPECT_FALSE(settings.exercisePin);
}

}  // namespace
