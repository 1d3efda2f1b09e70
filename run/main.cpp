/*
 * Handles argument-only requests first, else runs the pin check.
 */
#include "run/gpiocheck.h"

int main(int argc, char** argv) {
  int status = 0;
  if (AnswerArguments(argc, argv, &status)) return status;
  return RunGpioCheck();
}
