/*
 * Turns environment variables and the user-dirs.dirs file into folders, and looks programs up
 * along PATH. fromEnvironment() sets home before the rest, because the defaults for data and
 * configuration are built on it; userDesktopFolder() then takes the filled struct to find and
 * parse the user's settings. Relative XDG folder values are passed over, and an unset variable is
 * handled like an empty one. Nothing is cached between calls, so a changed environment shows in
 * the next one.
 */
#include "platform/xdg_places.h"

#include "platform/small_files.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
  // Stops at one character, so that the root folder "/" does not become an empty path.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// A relative path in these variables is to be ignored, so a folder never depends on where the
// program was started.
std::string absoluteOr(const char* name, std::string fallback) {
  std::string value = environment(name);
  if (value.empty() || value.front() != '/')
    return fallback;
  return withoutTrailingSlashes(std::move(value));
}

std::vector<std::string> absoluteListOr(const char* name, std::vector<std::string> fallback) {
  std::vector<std::string> folders;
  const std::string value = environment(name);
  std::size_t start = 0;
  // With <= the text after the last ':' counts as a part too, and an empty value gives one empty
  // part, which is dropped. "/a/:b::/c" yields "/a" and "/c".
  while (start <= value.size()) {
    std::size_t end = value.find(':', start);
    if (end == std::string::npos)
      end = value.size();
    std::string part = value.substr(start, end - start);
    if (!part.empty() && part.front() == '/')
      folders.push_back(withoutTrailingSlashes(std::move(part)));
    start = end + 1;
  }
  return folders.empty() ? fallback : folders;
}

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

} // namespace

TXdgPlaces TXdgPlaces::fromEnvironment() {
  TXdgPlaces places;
  places.home = withoutTrailingSlashes(environment("HOME"));
  places.dataHome = absoluteOr("XDG_DATA_HOME", places.home + "/.local/share");
  places.configHome = absoluteOr("XDG_CONFIG_HOME", places.home + "/.config");
  places.dataDirs = absoluteListOr("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
  places.configDirs = absoluteListOr("XDG_CONFIG_DIRS", {"/etc/xdg"});
  const std::string desktops = environment("XDG_CURRENT_DESKTOP");
  std::size_t start = 0;
  while (start < desktops.size()) {
    std::size_t end = desktops.find(':', start);
    if (end == std::string::npos)
      end = desktops.size();
    // Empty names are skipped: "A::B" gives "a" and "b".
    if (end > start)
      places.currentDesktops.push_back(lowerAscii(desktops.substr(start, end - start)));
    start = end + 1;
  }
  return places;
}

std::string parseUserDirValue(std::string_view value, std::string_view home) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
    value.remove_suffix(1);
  if (value.size() < 2 || value.front() != '"' || value.back() != '"')
    return {};
  value = value.substr(1, value.size() - 2);
  std::string folder;
  if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
    folder.assign(home);
    value.remove_prefix(5);
  } else if (!value.starts_with("/")) {
    return {};
  }
  // The file is written for a shell: a backslash keeps the character after it.
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value has nothing to keep and stands for itself.
    if (value[i] == '\\' && i + 1 < value.size())
      ++i;
    folder.push_back(value[i]);
  }
  return withoutTrailingSlashes(std::move(folder));
}

std::string userDesktopFolder(const TXdgPlaces& places) {
  std::string text;
  int error = 0;
  if (readWholeFile(places.configHome + "/user-dirs.dirs", text, error)) {
    std::string folder;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos)
        end = text.size();
      std::string_view line(text.data() + start, end - start);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
      constexpr std::string_view kName = "XDG_DESKTOP_DIR=";
      if (line.starts_with(kName)) {
        const std::string named = parseUserDirValue(line.substr(kName.size()), places.home);
        // A malformed later line does not undo an earlier good one.
        if (!named.empty())
          folder = named; // as the shell reads it: the last line wins
      }
      start = end + 1;
    }
    if (!folder.empty())
      return folder;
  }
  // Reached when the file cannot be read or holds no usable line.
  const std::string fromEnvironment = environment("XDG_DESKTOP_DIR");
  if (!fromEnvironment.empty() && fromEnvironment.front() == '/')
    return withoutTrailingSlashes(fromEnvironment);
  return places.home + "/Desktop";
}

std::string findExecutable(std::string_view program) {
  auto isProgram = [](const std::string& path) {
    // stat() follows links, so a link to a program counts. The test for a regular file is needed
    // because X_OK also holds for folders that may be entered.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
  };
  if (program.empty())
    return {};
  if (program.find('/') != std::string_view::npos) {
    std::string path(program);
    return isProgram(path) ? path : std::string();
  }
  const std::string searchPath = environment("PATH");
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos)
      end = searchPath.size();
    std::string folder = searchPath.substr(start, end - start);
    // An empty element of PATH stands for the current folder, as in the shell.
    if (folder.empty())
      folder = ".";
    std::string path = folder + "/" + std::string(program);
    if (isProgram(path))
      return path;
    start = end + 1;
  }
  return {};
}

} // namespace tessik
