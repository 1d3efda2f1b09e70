// The pin check: identify the board, then drive one GPIO pin low and high.
#ifndef GPIOCHECK_RUN_GPIOCHECK_H
#define GPIOCHECK_RUN_GPIOCHECK_H

#include <stdint.h>

#include "run/tovtypes.h"

// Longest text the run accepts from the library; a larger reported length is
// taken as a broken answer rather than allocated.
const uint32_t kMaxLibTextLength = 65535;

// Prints a text the library knows only the length of, under a label format
// ("BIOS Version [%s]\n"), or the library's error lines.
void QueryLibText(LibTextQuery query, const char* labelFormat);

// The whole run, as the command line without arguments asks; the exit
// status is 0.
int RunGpioCheck();

// The exit status when the command line is not one the program takes.
const int kUsageStatus = 2;

// True when the arguments ask for anything but a run, with `*status` the
// exit status: the usage or the versions printed for --help, -h, /? or
// --version (0), or a short usage on standard error for any other argument
// (kUsageStatus). Then the board is not touched: the library is asked for
// its version alone, and only for --version.
bool AnswerArguments(int argc, char** argv, int* status);

#endif
