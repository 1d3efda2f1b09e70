#include "run/gpiocheck.h"

int main(int argc, char** argv) {
  if (AnswerHelpOrVersion(argc, argv)) return 0;
  return RunGpioCheck();
}
