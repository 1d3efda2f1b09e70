#include "report/notice.h"

#include <errno.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "platform/platform.h"

namespace {

void PrintLine(const char* name, const char* format, va_list args) {
  // What the report has printed comes first: in a log that takes both
  // streams the line stands after what it qualifies.
  FlushReport();
  char line[kNoticeLineCapacity];
  const int named = snprintf(line, sizeof line, "%s: ", name);
  if (named < 0 || static_cast<size_t>(named) >= sizeof line / 2) return;
  const size_t prefix = static_cast<size_t>(named);
  if (vsnprintf(line + prefix, sizeof line - prefix, format, args) < 0) return;
  // Whatever came from outside (a folder's name, a link's target, a label)
  // is shown, never obeyed by the terminal; a text cut to the buffer still
  // ends its line.
  ShowableText(line + prefix, line + prefix, sizeof line - prefix - 1);
  const size_t end = strlen(line);
  line[end] = '\n';
  line[end + 1] = '\0';
  PlatformWriteError(line);
}

}  // namespace

void PrintNotice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine("gpiocheck", format, args);
  va_end(args);
}

void PrintNoticeAs(const char* name, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine(name, format, args);
  va_end(args);
}

namespace {

// The length of the UTF-8 character at `at` when it is a whole, valid one
// that a terminal prints; 0 for a control character (C0, DEL and the C1
// range, which some terminals take as the start of a sequence), a byte
// that is no character, or a character cut short.
size_t PrintableLength(const unsigned char* at) {
  const unsigned char c = at[0];
  if (c >= 0x20 && c < 0x7F) return 1;
  size_t length = 0;
  uint32_t code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07u;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((at[i] & 0xC0) != 0x80) return 0;  // the terminating zero too
    code = (code << 6) | (at[i] & 0x3Fu);
  }
  static const uint32_t kLeast[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

// Whether the text ends here in the first bytes of a character: where a
// reader or a buffer cut it, not a fault of the text.
bool CutAtTheEnd(const unsigned char* at) {
  if (at[0] < 0xC2 || at[0] > 0xF4) return false;
  const size_t length = at[0] >= 0xF0 ? 4 : at[0] >= 0xE0 ? 3 : 2;
  for (size_t n = 1; n < length; ++n) {
    if (at[n] == '\0') return true;
    if ((at[n] & 0xC0) != 0x80) return false;
  }
  return false;
}

}  // namespace

void ShowableText(const char* text, char* shown, size_t capacity) {
  if (capacity == 0) return;
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  // Never more written than read: the text may be shown in place.
  size_t read = 0;
  size_t written = 0;
  while (in[read] != '\0' && !CutAtTheEnd(in + read)) {
    const size_t length = PrintableLength(in + read);
    if (written + (length == 0 ? 1 : length) >= capacity) break;
    if (length == 0) {
      shown[written++] = '?';
      ++read;
    } else {
      memmove(shown + written, text + read, length);
      written += length;
      read += length;
    }
  }
  shown[written] = '\0';
}

namespace {

// The first error writing the report met; 0 while there is none.
int g_writeError = 0;

}  // namespace

void FlushReport() {
  errno = 0;
  if (fflush(stdout) != 0 && g_writeError == 0) g_writeError = errno != 0 ? errno : EIO;
}

void FinishReport() {
  FlushReport();
  if (PlatformOutputWasClosed()) {
    PrintNotice("standard output is closed: the report was not written");
  } else if (g_writeError != 0 || ferror(stdout) != 0) {
    PrintNotice("the report was not written in full to standard output: %s",
                strerror(g_writeError != 0 ? g_writeError : EIO));
  }
}
