/*
 * Raises the descriptor limit first, then hands the arguments to runProgram.
 */
#include "cli/program.h"
#include "platform/descriptor_limit.h"

int main(int argc, char** argv) {
  tessik::raiseDescriptorLimit();
  return tessik::runProgram(argc, argv);
}
