// The character device through libgpiod 1.x (the kernel's first line
// interface). A move to libgpiod 2.x replaces this file alone.
#include <errno.h>
#include <gpiod.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "boardgpio/lines.h"

// Pairs the libgpiod chip handle with a heap copy of the path it was opened by; LinesClose frees
// both.
struct LinesChip {
  gpiod_chip* chip;
  char* path;
};

namespace {

// The offset is checked against the chip's line count first, so an offset past the end fails with
// EINVAL before it reaches gpiod_chip_get_line. The line it returns is kept by the chip handle,
// and no caller frees it.
gpiod_line* Line(const LinesChip* chip, uint32_t offset) {
  if (offset >= gpiod_chip_num_lines(chip->chip)) {
    errno = EINVAL;
    return nullptr;
  }
  return gpiod_chip_get_line(chip->chip, offset);
}

}  // namespace

LinesChip* LinesOpen(const char* path) {
  gpiod_chip* opened = gpiod_chip_open(path);
  if (opened == nullptr) return nullptr;
  // If either allocation fails, whatever was obtained is given back, including the chip already
  // opened. errno is then set to ENOMEM, so a caller reporting strerror(errno) has a reason to
  // show.
  auto* chip = static_cast<LinesChip*>(calloc(1, sizeof(LinesChip)));
  char* copy = strdup(path);
  if (chip == nullptr || copy == nullptr) {
    free(chip);
    free(copy);
    gpiod_chip_close(opened);
    errno = ENOMEM;
    return nullptr;
  }
  chip->chip = opened;
  chip->path = copy;
  return chip;
}

void LinesClose(LinesChip* chip) {
  if (chip == nullptr) return;
  gpiod_chip_close(chip->chip);
  free(chip->path);
  free(chip);
}

const char* LinesPath(const LinesChip* chip) { return chip->path; }

const char* LinesLabel(const LinesChip* chip) { return gpiod_chip_label(chip->chip); }

uint32_t LinesCount(const LinesChip* chip) { return gpiod_chip_num_lines(chip->chip); }

bool LinesQuery(const LinesChip* chip, uint32_t offset, LinesInfo* info) {
  gpiod_line* line = Line(chip, offset);
  // gpiod_line_update re-reads the line's info from the kernel, so the direction and consumer
  // below are current rather than cached.
  if (line == nullptr || gpiod_line_update(line) != 0) return false;
  info->output = gpiod_line_direction(line) == GPIOD_LINE_DIRECTION_OUTPUT;
  const char* consumer = gpiod_line_consumer(line);
  // A null consumer becomes the empty string, which callers read as no holder; a longer name is
  // cut to fit the 32-byte field.
  snprintf(info->consumer, sizeof info->consumer, "%s", consumer != nullptr ? consumer : "");
  return true;
}

int LinesPeek(const LinesChip* chip, uint32_t offset, const char* consumer) {
  gpiod_line* line = Line(chip, offset);
  if (line == nullptr) return -1;
  // The request leaves the direction as it is and sets no flags.
  const gpiod_line_request_config config = {consumer, GPIOD_LINE_REQUEST_DIRECTION_AS_IS, 0};
  if (gpiod_line_request(line, &config, 0) != 0) return -1;
  const int value = gpiod_line_get_value(line);
  // The release may change errno, so the read's errno is restored for the caller.
  const int saved = errno;
  gpiod_line_release(line);
  errno = saved;
  return value;
}

// Not const, as lines.h has it: the 2.x backend keeps the requests it holds
// in the chip.
// cppcheck-suppress constParameterPointer
int LinesRequest(LinesChip* chip, uint32_t offset, const char* consumer, bool output, int value) {
  gpiod_line* line = Line(chip, offset);
  if (line == nullptr) return -1;
  return output ? gpiod_line_request_output(line, consumer, value) : gpiod_line_request_input(line, consumer);
}

int LinesReconfigure(const LinesChip* chip, uint32_t offset, bool output, int value) {
  gpiod_line* line = Line(chip, offset);
  if (line == nullptr) return -1;
  // The existing request is kept; only the direction changes, without releasing the line.
  return output ? gpiod_line_set_direction_output(line, value) : gpiod_line_set_direction_input(line);
}

int LinesDrive(const LinesChip* chip, uint32_t offset, int value) {
  gpiod_line* line = Line(chip, offset);
  if (line == nullptr) return -1;
  return gpiod_line_set_value(line, value);
}

int LinesHeldValue(const LinesChip* chip, uint32_t offset) {
  gpiod_line* line = Line(chip, offset);
  if (line == nullptr) return -1;
  return gpiod_line_get_value(line);
}
