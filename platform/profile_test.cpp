/*
 * Drives the profile reader with whole files and with single values, each paired with what the
 * Windows reader should give. Gpio wraps ProfileIntFromData to read key GPIO in section
 * GPIOSETTINGS with fallback 77. A result of 77 therefore means not found or empty, and 0 means
 * found but not a number. The number table checks ProfileParseInt and ProfileWholeNumber on the
 * same text. The last test checks ProfileFindValue's trimming, unquoting and cutting.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support.h"

namespace {

// The value GPIO in section GPIOSETTINGS reads as, with default 77. The
// bytes lie in a heap block of exactly their size, so that the sanitizers
// and valgrind see a read past the file's end.
uint32_t Gpio(const std::string& file) {
  // The size passed stays file.size(), so for an empty file the one extra byte lies outside the
  // data.
  const std::unique_ptr<char[]> bytes(new char[file.size() + (file.empty() ? 1 : 0)]);
  file.copy(bytes.get(), file.size());
  return ProfileIntFromData(bytes.get(), file.size(), "GPIOSETTINGS", "GPIO", 77);
}

TEST(ProfileReader, FindsValuesByTheWindowsRules) {
  const struct {
    const char* what;
    std::string file;
    // 77 is the fallback, for a missing key or an empty value. 0 is a found value with no number
    // at its start, as in the quote cases.
    uint32_t expected;
  } cases[] = {
      {"plain", "[GPIOSETTINGS]\nGPIO=5\n", 5},
      {"letter case of names", "[gpioSettings]\ngpio=6\n", 6},
      {"blanks and tabs", "  [ GPIOSETTINGS ]  \n\t GPIO \t=\t 7 \t\n", 7},
      {"CRLF", "[GPIOSETTINGS]\r\nGPIO=8\r\n", 8},
      {"lone CR", "[GPIOSETTINGS]\rGPIO=9\r", 9},
      {"no final line end", "[GPIOSETTINGS]\nGPIO=10", 10},
      {"UTF-8 mark", "\xEF\xBB\xBF[GPIOSETTINGS]\nGPIO=11\n", 11},
      {"UTF-16LE mark", Utf16("[GPIOSETTINGS]\r\nGPIO=12\r\n", true), 12},
      {"UTF-16BE mark", Utf16("[GPIOSETTINGS]\nGPIO=22\n", false), 22},
      // The value ends the file; a last odd byte is no whole character and
      // is dropped.
      {"UTF-16LE, odd length", Utf16("[GPIOSETTINGS]\r\nGPIO=23", true) + "4", 23},
      {"UTF-16BE, odd length", Utf16("[GPIOSETTINGS]\r\nGPIO=24", false) + "5", 24},
      {"UTF-16, odd length after a line end", Utf16("[GPIOSETTINGS]\r\nGPIO=30\r\n", true) + "7", 30},
      {"UTF-16LE, value at the end", Utf16("[GPIOSETTINGS]\r\nGPIO=25", true), 25},
      {"UTF-16, mark alone", Utf16("", true), 77},
      {"UTF-16, mark and half a character", Utf16("", false) + "[", 77},
      {"comment", "[GPIOSETTINGS]\n;GPIO=1\nGPIO=13\n", 13},
      {"first key counts", "[GPIOSETTINGS]\nGPIO=14\nGPIO=1\n", 14},
      {"first section counts", "[GPIOSETTINGS]\nDELAYTIME=1\n[GPIOSETTINGS]\nGPIO=1\n", 77},
      {"other sections ignored", "[OTHER]\nGPIO=1\n[GPIOSETTINGS]\nGPIO=15\n", 15},
      {"section that is only the name's beginning", "[GPIO]\nGPIO=1\n", 77},
      {"section that only begins with the name", "[GPIOSETTINGSX]\nGPIO=1\n", 77},
      {"key that is only the name's beginning", "[GPIOSETTINGS]\nG=1\nGPI=2\nGPIO=26\n", 26},
      {"key that only begins with the name", "[GPIOSETTINGS]\nGPIOX=1\nGPIO=27\n", 27},
      {"empty key", "[GPIOSETTINGS]\n=1\nGPIO=28\n", 28},
      {"key before any section", "GPIO=1\n[GPIOSETTINGS]\n", 77},
      {"unclosed header is no header", "[OTHER]\n[GPIOSETTINGS\nGPIO=1\n", 77},
      {"a header ends at its last bracket", "[GPIOSETTINGS] ; pins [0-63]\nGPIO=1\n", 77},
      {"Ctrl-Z is a blank", "[GPIOSETTINGS]\nGPIO\x1a=31\x1a\n", 31},
      {"double quotes", "[GPIOSETTINGS]\nGPIO=\"16\"\n", 16},
      {"single quotes", "[GPIOSETTINGS]\nGPIO='17'\n", 17},
      {"one pair of quotes only", "[GPIOSETTINGS]\nGPIO=\"\"18\"\"\n", 0},
      {"a lone quote is a value", "[GPIOSETTINGS]\nGPIO=\"\n", 0},
      {"control characters before the number",
       "[GPIOSETTINGS]\nGPIO=\x01\x02"
       "29\n",
       29},
      {"missing key", "[GPIOSETTINGS]\nDELAYTIME=1\n", 77},
      {"key without equals sign", "[GPIOSETTINGS]\nGPIO\n", 77},
      {"empty value", "[GPIOSETTINGS]\nGPIO=\n", 77},
      {"empty file", "", 77},
      {"only 29 characters count", "[GPIOSETTINGS]\nGPIO=\"0000000000000000000000000001234\"\n", 12},
  };
  // The last case shows the 29-character cut: unquoted, the value is 27 zeros and 1234, so its
  // first 29 characters end in 12, and 12 is read.
  for (const auto& c : cases) EXPECT_EQ(Gpio(c.file), c.expected) << c.what;
}

TEST(ProfileReader, ReadsNumbersByTheWindowsRulesAndTellsAWholeOne) {
  const struct {
    const char* text;
    uint32_t expected;
    // For example, -2147483649 is one past -0x80000000, so its form is TooLarge, and ParseInt's
    // result wraps to 0x7FFFFFFF.
    ProfileNumberForm form;
  } cases[] = {
      {"42", 42, kProfileWhole},
      {"+42", 42, kProfileWhole},
      {"-42", 0u - 42u, kProfileWhole},
      {"0x1F", 31, kProfileWhole},
      {"0X1F", 0, kProfileNotWhole},  // only lower-case prefixes
      {"0o17", 15, kProfileWhole},
      {"0b101", 5, kProfileWhole},
      {"0x", 0, kProfileNotWhole},
      {"12abc", 12, kProfileNotWhole},
      {"0x1Fg", 31, kProfileNotWhole},
      {"0b102", 2, kProfileNotWhole},
      {"abc", 0, kProfileNotWhole},
      {"-", 0, kProfileNotWhole},
      {"4294967295", 4294967295u, kProfileWhole},
      {"4294967296", 0, kProfileTooLarge},  // modulo 2^32
      {"99999999999", 99999999999ull % 4294967296ull, kProfileTooLarge},
      {"-0x10", 0u - 16u, kProfileWhole},
      {"1 2", 1, kProfileNotWhole},
      {"007", 7, kProfileWhole},
      {"7.4", 7, kProfileNotWhole},
      {" 74 ", 74, kProfileWhole},
      {"\t-0b1\t", 0u - 1u, kProfileWhole},
      {"", 0, kProfileNotWhole},
      {"0000000000000000000000000074", 74, kProfileWhole},       // 28 characters
      {"00000000000000000000000000074", 74, kProfileWhole},      // 29: all of it read
      {"000000000000000000000000000074", 74, kProfileNotWhole},  // 30: Windows reads 29
      {"0xFFFFFFFF", 0xFFFFFFFFu, kProfileWhole},
      {"0x100000000", 0, kProfileTooLarge},
      {"-2147483648", 0x80000000u, kProfileWhole},
      {"-2147483649", 0x7FFFFFFFu, kProfileTooLarge},
      {"1,000", 1, kProfileNotWhole},
      {"2e3", 2, kProfileNotWhole},
      {"99999999999999999999999999999", 2684354559u, kProfileTooLarge},  // far past 64 bits
  };
  for (const auto& c : cases) {
    // ParseInt gives the number Windows would take even where the form says more follows, as with
    // 7.4 reading as 7.
    EXPECT_EQ(ProfileParseInt(c.text), c.expected) << c.text;
    EXPECT_EQ(ProfileWholeNumber(c.text), c.form) << c.text;
  }
}

TEST(ProfileReader, ValuesAreTrimmedUnquotedAndCutToTheBuffer) {
  // B's value, once trimmed, is a quoted text. The quotes come off, and the blanks inside them
  // stay.
  const std::string file = "[A]\nB = \" x y \" \nC=abcdef\n";
  char value[8];
  EXPECT_TRUE(ProfileFindValue(file.data(), file.size(), "a", "b", value, sizeof value));
  EXPECT_STREQ(value, " x y ");
  char small[4] = {'#', '#', '#', '#'};
  // Capacity 3 in a 4-byte buffer holds two characters and the terminator; small[3] shows nothing
  // was written past that.
  EXPECT_TRUE(ProfileFindValue(file.data(), file.size(), "a", "c", small, 3));
  EXPECT_STREQ(small, "ab");
  EXPECT_EQ(small[3], '#');
  // A missing key still leaves the buffer as an empty text, because the lookup clears it before
  // searching.
  EXPECT_FALSE(ProfileFindValue(file.data(), file.size(), "a", "d", value, sizeof value));
  EXPECT_STREQ(value, "");
}

}  // namespace
