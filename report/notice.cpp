#include "report/notice.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "platform/platform.h"

void PrintNotice(const char* format, ...) {
  // What the report has printed comes first: in a log that takes both
  // streams the line stands after what it qualifies.
  FlushReport();
  // Room for the longest path and the words around it.
  char line[kPlatformPathCapacity + 256] = "gpiocheck: ";
  const size_t prefix = strlen(line);
  va_list args;
  va_start(args, format);
  const int length = vsnprintf(line + prefix, sizeof line - prefix, format, args);
  va_end(args);
  if (length < 0) return;
  // A text cut to the buffer still ends its line.
  const size_t end =
      static_cast<size_t>(length) < sizeof line - prefix - 1 ? prefix + static_cast<size_t>(length) : sizeof line - 2;
  line[end] = '\n';
  line[end + 1] = '\0';
  PlatformWriteError(line);
}

void ShowableText(const char* text, char* shown, size_t capacity) {
  if (capacity == 0) return;
  size_t n = 0;
  for (; n + 1 < capacity && text[n] != '\0'; ++n) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    shown[n] = c < 0x20 || c == 0x7F ? '?' : text[n];
  }
  shown[n] = '\0';
  // At the end, cut here or by whoever read the text: drop a last sequence
  // shorter than its lead byte says.
  size_t lead = n;
  while (lead > 0 && (static_cast<unsigned char>(shown[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return;
  const unsigned char first = static_cast<unsigned char>(shown[lead - 1]);
  const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (n - (lead - 1) < length) shown[lead - 1] = '\0';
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
