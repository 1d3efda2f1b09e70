// The kernel's GPIO character device as the board library uses it: chips
// opened by path, and lines read, held and released by chip and offset.
// Only the backend knows which libgpiod stands behind it:
// lines_gpiod_v1.cpp for libgpiod 1.x, lines_gpiod_v2.cpp for 2.x; the
// configure step takes the one for the libgpiod it finds.
#ifndef GPIOCHECK_BOARDGPIO_LINES_H
#define GPIOCHECK_BOARDGPIO_LINES_H

#include <stddef.h>
#include <stdint.h>

// An open GPIO chip; its lines are held through it and released with it.
struct LinesChip;

// The kernel's bound for a consumer's name, terminating zero included.
const size_t kLinesNameCapacity = 32;

// A line as the kernel reports it, without requesting it.
struct LinesInfo {
  bool output;                        // configured as an output
  char consumer[kLinesNameCapacity];  // who holds it, as the kernel names them; empty: none, or no name
};

// Opens the chip device at `path`; null with errno set when it cannot.
LinesChip* LinesOpen(const char* path);

// Closes the chip, releasing every line held through it.
void LinesClose(LinesChip* chip);

// The path the chip was opened by ("/dev/gpiochip1").
const char* LinesPath(const LinesChip* chip);

// The chip's label ("gpio-f7188x-7") and its number of lines.
const char* LinesLabel(const LinesChip* chip);
uint32_t LinesCount(const LinesChip* chip);

// What the kernel says of a line; false with errno set when it cannot.
bool LinesQuery(const LinesChip* chip, uint32_t offset, LinesInfo* info);

// A line that nobody holds, read: requested with its direction and value
// left alone, read and released again (the character device reads nothing
// without a request). Whether the pin stays as it was is the driver's:
// gpio-it87 makes it an input on the request, gpio-sim returns its value to
// its pull on the release. 0 or 1; -1 with errno set.
int LinesPeek(const LinesChip* chip, uint32_t offset, const char* consumer);

// Requests the line for us as an output with `value`, or as an input, and
// holds it until the chip is closed. 0, or -1 with errno set (EBUSY: someone
// else holds it).
int LinesRequest(LinesChip* chip, uint32_t offset, const char* consumer, bool output, int value);

// A line we hold made an output with `value`, or an input. 0, or -1 with
// errno set.
int LinesReconfigure(const LinesChip* chip, uint32_t offset, bool output, int value);

// The value of a line we hold as an output. 0, or -1 with errno set.
int LinesDrive(const LinesChip* chip, uint32_t offset, int value);

// The value of a line we hold: 0 or 1; -1 with errno set.
int LinesHeldValue(const LinesChip* chip, uint32_t offset);

#endif
