#include "shell/data_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace tessik {

namespace {

std::string_view kindFolder(TDataKind kind) {
  return kind == TDataKind::TaskMenu ? "TaskMenu" : "Maps";
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// An empty folder becomes "/", so an unset HOME leads to "/.local/share" and not to a relative
// path.
std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') {
    folder.push_back('/');
  }
  return folder;
}

char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiUpper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return asciiUpper(c); });
  return upper;
}

} // namespace

std::string userDataFolder(TDataKind kind) {
  std::string base = environment("TESSIK_DATA_HOME");
  if (base.empty()) {
    std::string data = environment("XDG_DATA_HOME");
    // XDG folders must be absolute: a relative value is ignored.
    if (data.empty() || data.front() != '/') {
      data = withSlash(environment("HOME")) + ".local/share";
    }
    base = withSlash(data) + "tessik";
  }
  return withSlash(withSlash(base) + std::string(kindFolder(kind)));
}

std::string makeUserDataFolder(TDataKind kind, std::string& problem) {
  std::string folder = userDataFolder(kind);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The second test reuses `error`, so when the check itself fails its reason reaches the message
  // too.
  if (error || !std::filesystem::is_directory(folder, error)) {
    problem = "Cannot create folder " + folder + (error ? " - " + error.message() : std::string());
    return {};
  }
  return folder;
}

std::string shippedDataFolder(TDataKind kind, std::string_view programFolder) {
  std::string base = environment("TESSIK_SHARE_DIR");
  if (base.empty()) {
    base = withSlash(std::string(programFolder)) + "../share/tessik";
  }
  return withSlash(withSlash(base) + std::string(kindFolder(kind)));
}

std::vector<TFolderItem> scanDataFolders(const std::vector<std::string>& folders,
                                         std::string_view extension) {
  return scanDataFolders(folders, {extension});
}

std::vector<TFolderItem> scanDataFolders(const std::vector<std::string>& folders,
                                         std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> upperExtensions;
  for (std::string_view extension : extensions)
    upperExtensions.push_back(asciiUpper(extension));
  std::vector<TFolderItem> items;
  std::set<std::string> listed;
  for (const std::string& folder : folders) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
      continue;
    }
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : it) {
      std::error_code typeError;
      if (entry.is_regular_file(typeError)) {
        names.push_back(entry.path().filename().string());
      }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::string upper = asciiUpper(name);
      const std::string* matched = nullptr;
      for (const std::string& upperExtension : upperExtensions) {
        if (upper.size() >= upperExtension.size() &&
            upper.compare(upper.size() - upperExtension.size(), upperExtension.size(),
                          upperExtension) == 0) {
          matched = &upperExtension;
        }
      }
      if (!matched) {
        continue;
      }
      std::size_t at = upper.find(*matched);
      // A bare ".fll" is a hidden file here and has no name to show.
      if (at == 0 || !listed.insert(name).second) {
        continue;
      }
      items.push_back({name.substr(0, at), withSlash(folder) + name});
    }
  }
  return items;
}

} // namespace tessik
