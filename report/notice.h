// Lines for the user on standard error: what the run did not do as asked,
// apart from the report on standard output.
#ifndef GPIOCHECK_REPORT_NOTICE_H
#define GPIOCHECK_REPORT_NOTICE_H

// One line, "gpiocheck: " and the formatted text; a file name in it may be
// UTF-8 (Windows paths are).
void PrintNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
