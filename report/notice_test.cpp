/*
 * Tests ShowableText against a table of inputs and then in place. It then checks that PrintNotice
 * and PrintNoticeAs pass their text through it, so escapes reach standard error as '?'.
 */
#include "report/notice.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support.h"

namespace {

TEST(ShowableText, ShowsWhatATerminalPrintsAndNothingItWouldObey) {
  const struct {
    const char* what;
    std::string text;
    size_t capacity;
    std::string shown;
  } cases[] = {
      {"plain", "GPIO74", 64, "GPIO74"},
      {"characters outside ASCII", "\xe7\x82\xb9\xe6\xa4\x9c", 64, "\xe7\x82\xb9\xe6\xa4\x9c"},
      {"an escape sequence", "\x1b[2J", 64, "?[2J"},
      {"DEL", "a\x7f", 64, "a?"},
      // C1 controls: CSI as one byte, and as UTF-8; and bytes that are no
      // character at all.
      {"C1 as a byte",
       "\x9b"
       "2J",
       64,
       "?2J"},
      {"C1 in UTF-8",
       "\xc2\x9b"
       "2J",
       64,
       "??2J"},
      {"no-break space, the first after C1", "\xc2\xa0", 64, "\xc2\xa0"},
      {"an overlong slash", "\xc0\xaf", 64, "??"},
      {"a surrogate", "\xed\xa0\x80", 64, "???"},
      {"a lead byte in the middle",
       "a\xe7"
       "b",
       64,
       "a?b"},
      // Cut: by the buffer, and by whoever read the text before.
      {"cut by the buffer on a whole character", "ab\xc3\xa9", 4, "ab"},
      {"cut short at the end", "ab\xe7\x82", 64, "ab"},
      {"nothing fits", "abc", 1, ""},
  };
  for (const auto& c : cases) {
    // Four '#' guard bytes past the capacity must survive, since ShowableText writes at most
    // capacity bytes, terminator included. For "ab" plus a two-byte character at capacity 4, the
    // character would need written+2 = 4, which is not below 4, so the text stops at "ab".
    std::string shown(c.capacity + 4, '#');
    ShowableText(c.text.c_str(), &shown[0], c.capacity);
    EXPECT_EQ(shown.substr(0, shown.find('\0')), c.shown) << c.what;
    EXPECT_EQ(shown.substr(c.capacity), "####") << c.what << ": wrote past the buffer";
  }
  // In place, as the lines on standard error are shown.
  char text[] = "a\x1b\xc2\x9b\xe7\x82\xb9";
  // The two-byte C1 sequence becomes two '?': its lead byte is refused first, and then its
  // continuation byte alone. One '?' is written per byte read, so writing never overtakes reading.
  ShowableText(text, text, sizeof text);
  EXPECT_STREQ(text, "a???\xe7\x82\xb9");
}

TEST(PrintNotice, ALineIsShownNeverObeyed) {
  EXPECT_EQ(CaptureStderr([] { PrintNotice("cannot read %s", "/opt/evil\x1b[31mred"); }),
            "gpiocheck: cannot read /opt/evil?[31mred\n");
  EXPECT_EQ(CaptureStderr([] {
              PrintNoticeAs("libTovCore.so",
                            "held by \"%s\"",
                            "x\xc2\x9b"
                            "2J");
            }),
            "libTovCore.so: held by \"x??2J\"\n");
}

}  // namespace
