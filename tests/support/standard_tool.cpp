#include "support/standard_tool.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace tessik::testing {

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::atomic<int> runners{0};

} // namespace

bool haveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

ToolRunner::ToolRunner() {
  dir_ = fs::temp_directory_path() /
         ("tessik-tool-" + std::to_string(::getpid()) + "-" + std::to_string(runners++));
  fs::create_directories(dir_);
}

ToolRunner::~ToolRunner() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::optional<std::string> ToolRunner::run(const std::string& command, const std::string& input) {
  writeFile(dir_ / "in", input);
  const std::string line = "cd '" + dir_.string() + "' && " + command + " < in > out 2> err";
  if (std::system(line.c_str()) != 0) {
    ADD_FAILURE() << command << " failed: " << readFile(dir_ / "err");
    return std::nullopt;
  }
  return readFile(dir_ / "out");
}

} // namespace tessik::testing
