/*
 * Hands the command line to RunMain, whose status becomes the process's exit code.
 */
#include "app/Runner.h"

int main(int argc, char** argv) {
  return vw::RunMain(argc, argv);
}
