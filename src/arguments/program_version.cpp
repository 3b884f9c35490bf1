#include "arguments/program_version.h"

#ifndef TESSIK_VERSION
#error "the build gives TESSIK_VERSION"
#endif

namespace tessik {

std::string_view programVersion() {
  return TESSIK_VERSION;
}

std::string aboutLine() {
  return "Tessik v" + std::string(programVersion());
}

} // namespace tessik
