#include "ui/list_arguments.h"

#include "arguments/command_line.h"
#include "model/component_stream.h"
#include "model/recipe_file.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

// Names and options match without regard to (ASCII) case.
bool endsWithName(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() && sameName(name.substr(name.size() - ending.size()), ending);
}

// The first bytes of the file; empty when it cannot be read.
std::string headOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return {};
  }
  std::array<char, 4096> buffer{};
  ssize_t got = 0;
  do {
    got = ::read(fd, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  return got > 0 ? std::string(buffer.data(), static_cast<std::size_t>(got)) : std::string();
}

// A recipe's first line that is neither blank nor a comment is one of its options, its leading
// "--" optional: "--add=EOL", "input=...".
bool startsAsRecipe(std::string_view head) {
  if (!holdsRecipe(head)) {
    return false;
  }
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      line.remove_prefix(1);
    }
    if (line.empty() || line.front() == '#' || line == "\r") {
      continue;
    }
    if (line.starts_with("--")) {
      line.remove_prefix(2);
    }
    for (std::string_view option : recipeOptionNames()) {
      if (line.size() > option.size() && line[option.size()] == '=' &&
          sameName(line.substr(0, option.size()), option)) {
        return true;
      }
    }
    return false;
  }
  return false;
}

} // namespace

bool namesFilterList(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  if (endsWithName(path, ".fll") || isRecipeFileName(path)) {
    return true;
  }
  const std::string head = headOf(path);
  return head.starts_with("TPF0") || startsAsRecipe(head);
}

std::vector<std::string> withFilterListsOpened(const std::vector<std::string>& arguments) {
  std::vector<std::string> out;
  out.reserve(arguments.size());
  bool switchesEnded = false;
  for (const std::string& argument : arguments) {
    switchesEnded = switchesEnded || argument == "--";
    const bool bare = !switchesEnded && !argument.starts_with("--") &&
                      !TCommandLine::isSwitch(argument) && !argument.empty();
    out.push_back(bare && namesFilterList(argument) ? "/F=" + argument : argument);
  }
  return out;
}

} // namespace tessik
