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
