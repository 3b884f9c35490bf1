#pragma once

// Runs the standard tools (iconv, expand, fold, uudecode...) as independent oracles for the
// filters: what they make of the same input.

#include <filesystem>
#include <optional>
#include <string>

namespace tessik::testing {

/// True when `name` is a program on the PATH.
bool haveTool(const std::string& name);

/// A scratch folder for one test, removed afterwards, in which tools are run.
class ToolRunner {
public:
  ToolRunner();
  ~ToolRunner();
  ToolRunner(const ToolRunner&) = delete;
  ToolRunner& operator=(const ToolRunner&) = delete;

  /// Runs `command` (a shell command line) in the scratch folder with `input` on its standard
  /// input; its standard output, or nothing (and a test failure) when it fails.
  std::optional<std::string> run(const std::string& command, const std::string& input);

private:
  std::filesystem::path dir_;
};

} // namespace tessik::testing
