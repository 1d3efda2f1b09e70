// Lines for the user on standard error: what the run did not do as asked,
// apart from the report on standard output.
#ifndef GPIOCHECK_REPORT_NOTICE_H
#define GPIOCHECK_REPORT_NOTICE_H

#include <stddef.h>

#include "platform/platform.h"
#include "platform/profile.h"

// Room for one line on standard error, terminator included: the longest
// path and the words around it, or a board library's list of labels.
const size_t kNoticeLineCapacity = kPlatformPathCapacity + 12288;

// Room for a text from outside as a line shows it, terminator included.
const size_t kShownTextCapacity = kProfileShownLength + 1;

// One line, "gpiocheck: " and the formatted text; a file name in it may be
// UTF-8 (Windows paths are). Whatever it shows is shown, never obeyed: a
// control character or a byte that is no character stands as '?'.
void PrintNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same under another name: a board library's own lines ("libTovCore.so").
void PrintNoticeAs(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A text from outside (a settings value, an argument) as a line on a
// terminal may show it: control characters (an escape sequence, say) as
// '?', cut to fit on a whole UTF-8 character.
void ShowableText(const char* text, char* shown, size_t capacity);

// Writes out what the report has printed so far; a failure is kept for
// FinishReport.
void FlushReport();

// Writes out the rest of the report, and says once on standard error when
// the report did not reach standard output (closed, a full disk, a pipe
// whose reader went away).
void FinishReport();

#endif
