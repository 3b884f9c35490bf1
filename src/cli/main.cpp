#include "cli/program.h"
#include "platform/address_space.h"
#include "platform/descriptor_limit.h"

int main(int argc, char** argv) {
  tessik::setMemoryPolicy();
  tessik::raiseDescriptorLimit();
  return tessik::runProgram(argc, argv);
}
