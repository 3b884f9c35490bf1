#include "shell/settings.h"

#include "model/registry.h"

#include <algorithm>
#include <filesystem>

namespace tessik {

namespace {

// Places count from 0 in memory and from 1 in the store: place 0 is "fileHistory1".
std::string historyName(std::size_t place) {
  return "fileHistory" + std::to_string(place + 1);
}

} // namespace

std::string currentFolderSpec() {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  if (error) {
    return {};
  }
  // The root folder already ends in '/' and gets no second one.
  if (folder.empty() || folder.back() != '/') {
    folder.push_back('/');
  }
  return folder;
}

bool loadSettings(TWindowSettings& settings, std::string_view folder) {
  std::string folderPath(folder);
  if (!folderPath.empty() && folderPath.back() != '/') {
    folderPath.push_back('/');
  }
  TRegistryKey key;
  if (!key.isOpen()) {
    return false;
  }
  settings.fileSpec = readRegString(key, "fileSpec", folderPath + "*.*");
  for (std::size_t n = 0; n < settings.fileHistory.size(); ++n) {
    settings.fileHistory[n] = readRegString(key, historyName(n), "");
  }
  settings.entryListWidth = std::max(0, readRegInteger(key, "entryListWidth", 0));
  return true;
}

bool loadSettings(TWindowSettings& settings) {
  return loadSettings(settings, currentFolderSpec());
}

void saveSettings(const TWindowSettings& settings) {
  TRegistryKey key;
  if (!key.isOpen()) {
    return;
  }
  writeRegString(key, "fileSpec", settings.fileSpec);
  for (std::size_t n = 0; n < settings.fileHistory.size(); ++n) {
    writeRegString(key, historyName(n), settings.fileHistory[n]);
  }
  if (settings.entryListWidth > 0) {
    writeRegInteger(key, "entryListWidth", settings.entryListWidth);
  }
}

} // namespace tessik
