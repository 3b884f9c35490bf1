#include "shell/settings.h"

namespace tessik {

std::string currentFolderSpec() {
  return "./";
}
bool loadSettings(TWindowSettings&, std::string_view) {
  return false;
}
bool loadSettings(TWindowSettings& settings) {
  return loadSettings(settings, currentFolderSpec());
}
void saveSettings(const TWindowSettings&) {}

} // namespace tessik
