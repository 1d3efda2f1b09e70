// The character device through libgpiod 2.x (the kernel's second line
// interface), which Debian 13 has. Lines are requested one at a time; the
// requests held are kept with their chip and released when it closes.
#include <errno.h>
#include <gpiod.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "boardgpio/lines.h"

struct LinesHeldLine {
  uint32_t offset;
  gpiod_line_request* request;
};

struct LinesChip {
  gpiod_chip* chip;
  char* path;
  char label[kLinesNameCapacity];
  uint32_t count;
  LinesHeldLine* held;  // one slot a line of the chip at most
  size_t heldCount;
};

namespace {

// Valid offsets run from 0 to count - 1; on a chip of 32 lines, offset 31 passes and offset 32
// fails with EINVAL.
bool Exists(const LinesChip* chip, uint32_t offset) {
  if (offset < chip->count) return true;
  errno = EINVAL;
  return false;
}

// Finds only lines kept by LinesRequest, searching linearly and taking the first match; any other
// offset gives nullptr with EINVAL.
gpiod_line_request* HeldRequest(const LinesChip* chip, uint32_t offset) {
  for (size_t i = 0; i < chip->heldCount; ++i) {
    if (chip->held[i].offset == offset) return chip->held[i].request;
  }
  errno = EINVAL;
  return nullptr;
}

// Any nonzero value counts as high, so 1, 2 and -1 all drive the line active.
gpiod_line_value ValueOf(int value) { return value != 0 ? GPIOD_LINE_VALUE_ACTIVE : GPIOD_LINE_VALUE_INACTIVE; }

// One line's configuration: as it is, an input, or an output at `value`.
gpiod_line_config* LineConfig(uint32_t offset, gpiod_line_direction direction, int value) {
  // The settings are freed whatever the outcome, so on success only the returned config is left
  // for the caller to free.
  gpiod_line_settings* settings = gpiod_line_settings_new();
  gpiod_line_config* config = gpiod_line_config_new();
  bool ok = settings != nullptr && config != nullptr && gpiod_line_settings_set_direction(settings, direction) == 0;
  if (ok && direction == GPIOD_LINE_DIRECTION_OUTPUT) {
    ok = gpiod_line_settings_set_output_value(settings, ValueOf(value)) == 0;
  }
  ok = ok && gpiod_line_config_add_line_settings(config, &offset, 1, settings) == 0;
  // errno is saved before the frees so they cannot change it, and a failure that left errno at 0
  // is reported as ENOMEM.
  const int saved = errno;
  gpiod_line_settings_free(settings);
  if (!ok) {
    gpiod_line_config_free(config);
    errno = saved != 0 ? saved : ENOMEM;
    return nullptr;
  }
  return config;
}

gpiod_line_request* Request(const LinesChip* chip, uint32_t offset, const char* consumer,
                            gpiod_line_direction direction, int value) {
  // Builds a one-line request carrying the consumer label, frees both configs whether or not it
  // succeeded, and keeps the request's errno; nullptr means failure.
  if (!Exists(chip, offset)) return nullptr;
  gpiod_line_config* config = LineConfig(offset, direction, value);
  if (config == nullptr) return nullptr;
  gpiod_request_config* request = gpiod_request_config_new();
  gpiod_line_request* line = nullptr;
  if (request == nullptr) {
    errno = ENOMEM;
  } else {
    gpiod_request_config_set_consumer(request, consumer);
    line = gpiod_chip_request_lines(chip->chip, request, config);
  }
  const int saved = errno;
  gpiod_request_config_free(request);
  gpiod_line_config_free(config);
  errno = saved;
  return line;
}

// Turns libgpiod's value into -1 on error, 1 for active and 0 for inactive.
int ValueRead(gpiod_line_request* request, uint32_t offset) {
  const gpiod_line_value value = gpiod_line_request_get_value(request, offset);
  if (value == GPIOD_LINE_VALUE_ERROR) return -1;
  return value == GPIOD_LINE_VALUE_ACTIVE ? 1 : 0;
}

}  // namespace

LinesChip* LinesOpen(const char* path) {
  gpiod_chip* opened = gpiod_chip_open(path);
  if (opened == nullptr) return nullptr;
  gpiod_chip_info* info = gpiod_chip_get_info(opened);
  auto* chip = static_cast<LinesChip*>(calloc(1, sizeof(LinesChip)));
  char* copy = strdup(path);
  const size_t lines = info != nullptr ? gpiod_chip_info_get_num_lines(info) : 0;
  // Asks for at least one slot, since calloc of zero bytes may return null and a chip with no
  // lines would then fail to open.
  auto* held = static_cast<LinesHeldLine*>(calloc(lines > 0 ? lines : 1, sizeof(LinesHeldLine)));
  if (info == nullptr || chip == nullptr || copy == nullptr || held == nullptr) {
    // A failed info call keeps libgpiod's errno, while any other failure here is an allocation and
    // reports ENOMEM.
    const int saved = info == nullptr ? errno : ENOMEM;
    gpiod_chip_info_free(info);
    free(chip);
    free(copy);
    free(held);
    gpiod_chip_close(opened);
    errno = saved;
    return nullptr;
  }
  chip->chip = opened;
  chip->path = copy;
  // A label longer than kLinesNameCapacity - 1 characters is cut short.
  snprintf(chip->label, sizeof chip->label, "%s", gpiod_chip_info_get_label(info));
  chip->count = static_cast<uint32_t>(lines);
  chip->held = held;
  gpiod_chip_info_free(info);
  return chip;
}

void LinesClose(LinesChip* chip) {
  if (chip == nullptr) return;
  // Every held request is released before its chip is closed; a null chip does nothing.
  for (size_t i = 0; i < chip->heldCount; ++i) gpiod_line_request_release(chip->held[i].request);
  gpiod_chip_close(chip->chip);
  free(chip->held);
  free(chip->path);
  free(chip);
}

const char* LinesPath(const LinesChip* chip) { return chip->path; }

const char* LinesLabel(const LinesChip* chip) { return chip->label; }

uint32_t LinesCount(const LinesChip* chip) { return chip->count; }

// Reads the kernel's view of a line without requesting it; a line with no consumer yields an empty
// string.
bool LinesQuery(const LinesChip* chip, uint32_t offset, LinesInfo* info) {
  if (!Exists(chip, offset)) return false;
  gpiod_line_info* line = gpiod_chip_get_line_info(chip->chip, offset);
  if (line == nullptr) return false;
  info->output = gpiod_line_info_get_direction(line) == GPIOD_LINE_DIRECTION_OUTPUT;
  const char* consumer = gpiod_line_info_get_consumer(line);
  snprintf(info->consumer, sizeof info->consumer, "%s", consumer != nullptr ? consumer : "");
  gpiod_line_info_free(line);
  return true;
}

int LinesPeek(const LinesChip* chip, uint32_t offset, const char* consumer) {
  // Requests the line as it is just long enough to read it and releases it at once, so it never
  // enters held; errno from the read survives the release.
  gpiod_line_request* request = Request(chip, offset, consumer, GPIOD_LINE_DIRECTION_AS_IS, 0);
  if (request == nullptr) return -1;
  const int value = ValueRead(request, offset);
  const int saved = errno;
  gpiod_line_request_release(request);
  errno = saved;
  return value;
}

int LinesRequest(LinesChip* chip, uint32_t offset, const char* consumer, bool output, int value) {
  // Held is full once heldCount reaches count, so this check comes before Request and a granted
  // request is never left without a slot.
  if (chip->heldCount == chip->count) {
    errno = EBUSY;
    return -1;
  }
  gpiod_line_request* request =
      Request(chip, offset, consumer, output ? GPIOD_LINE_DIRECTION_OUTPUT : GPIOD_LINE_DIRECTION_INPUT, value);
  if (request == nullptr) return -1;
  chip->held[chip->heldCount++] = LinesHeldLine{offset, request};
  return 0;
}

// Changes the direction or output value of a held line in place, without releasing it; the result
// is libgpiod's 0 or -1, and errno is kept across the free.
int LinesReconfigure(const LinesChip* chip, uint32_t offset, bool output, int value) {
  gpiod_line_request* request = HeldRequest(chip, offset);
  if (request == nullptr) return -1;
  gpiod_line_config* config =
      LineConfig(offset, output ? GPIOD_LINE_DIRECTION_OUTPUT : GPIOD_LINE_DIRECTION_INPUT, value);
  if (config == nullptr) return -1;
  const int result = gpiod_line_request_reconfigure_lines(request, config);
  const int saved = errno;
  gpiod_line_config_free(config);
  errno = saved;
  return result;
}

int LinesDrive(const LinesChip* chip, uint32_t offset, int value) {
  gpiod_line_request* request = HeldRequest(chip, offset);
  if (request == nullptr) return -1;
  // Only a line kept by LinesRequest can be driven; any other offset fails with EINVAL from
  // HeldRequest.
  return gpiod_line_request_set_value(request, offset, ValueOf(value));
}

int LinesHeldValue(const LinesChip* chip, uint32_t offset) {
  gpiod_line_request* request = HeldRequest(chip, offset);
  if (request == nullptr) return -1;
  // Reads through the held request, so the line stays claimed, unlike LinesPeek, which requests
  // and releases it for each read.
  return ValueRead(request, offset);
}
