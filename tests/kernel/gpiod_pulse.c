/* The floor under the GPIO library's pulse in the guest (make bench): a line
 * driven through libgpiod alone, as directly as it goes. Requests the line
 * as an output driven low, sleeps the delay (a plain sleep, none for a delay
 * of 0), drives it high, releases it.
 *   gpiod_pulse CHIP_DEVICE LINE DELAY_MS
 * Built on the libgpiod the GPIO library is built on, 1.x or 2.x
 * (GPIOCHECK_GPIOD_MAJOR). */
#include <gpiod.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void SleepMillis(long millis) {
  if (millis <= 0) return;
  struct timespec left = {millis / 1000, (millis % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0) {
  }
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fputs("usage: gpiod_pulse CHIP_DEVICE LINE DELAY_MS\n", stderr);
    return 2;
  }
  const unsigned int offset = (unsigned int)strtoul(argv[2], NULL, 10);
  const long delay = strtol(argv[3], NULL, 10);
  struct gpiod_chip* chip = gpiod_chip_open(argv[1]);
  if (chip == NULL) {
    perror(argv[1]);
    return 1;
  }
  int status = 1;
#if GPIOCHECK_GPIOD_MAJOR == 1
  struct gpiod_line* line = gpiod_chip_get_line(chip, offset);
  if (line != NULL && gpiod_line_request_output(line, "gpiod_pulse", 0) == 0) {
    SleepMillis(delay);
    if (gpiod_line_set_value(line, 1) == 0) status = 0;
    gpiod_line_release(line);
  }
#else
  struct gpiod_line_settings* settings = gpiod_line_settings_new();
  struct gpiod_line_config* config = gpiod_line_config_new();
  struct gpiod_line_request* request = NULL;
  if (settings != NULL && config != NULL &&
      gpiod_line_settings_set_direction(settings, GPIOD_LINE_DIRECTION_OUTPUT) == 0 &&
      gpiod_line_settings_set_output_value(settings, GPIOD_LINE_VALUE_INACTIVE) == 0 &&
      gpiod_line_config_add_line_settings(config, &offset, 1, settings) == 0) {
    request = gpiod_chip_request_lines(chip, NULL, config);
  }
  if (request != NULL) {
    SleepMillis(delay);
    if (gpiod_line_request_set_value(request, offset, GPIOD_LINE_VALUE_ACTIVE) == 0) status = 0;
    gpiod_line_request_release(request);
  }
  gpiod_line_config_free(config);
  gpiod_line_settings_free(settings);
#endif
  if (status != 0) perror("gpiod_pulse");
  gpiod_chip_close(chip);
  return status;
}
