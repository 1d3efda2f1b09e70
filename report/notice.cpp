#include "report/notice.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "platform/platform.h"

void PrintNotice(const char* format, ...) {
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
