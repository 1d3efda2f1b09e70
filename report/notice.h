// Lines for the user on standard error: what the run did not do as asked,
// apart from the report on standard output.
#ifndef GPIOCHECK_REPORT_NOTICE_H
#define GPIOCHECK_REPORT_NOTICE_H

// One line, "gpiocheck: " and the formatted text; a file name in it may be
// UTF-8 (Windows paths are).
void PrintNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes out what the report has printed so far; a failure is kept for
// FinishReport.
void FlushReport();

// Writes out the rest of the report, and says once on standard error when
// the report did not reach standard output (closed, a full disk, a pipe
// whose reader went away).
void FinishReport();

#endif
