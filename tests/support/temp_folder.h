#pragma once

// A fresh folder under the system's temporary folder for tests that need a real file system,
// removed with everything in it when the test ends; and a way to run a test step in a child
// process (with a resource limit, or without root's powers).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik::testing {

class TempFolder {
public:
  TempFolder();
  /// Under `base` instead of the system's temporary folder (another file system).
  explicit TempFolder(const std::string& base);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// The folder, with a trailing '/'.
  const std::string& path() const { return path_; }
  /// The path of `name` inside the folder.
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }
  /// Writes `content` to `name` (folders on the way are made); returns the full path.
  std::string write(std::string_view name, std::string_view content) const;
  /// Makes the folder `name`; returns its full path with a trailing '/'.
  std::string makeFolder(std::string_view name) const;
  /// The names in the folder (not recursive), sorted.
  std::vector<std::string> names(std::string_view subfolder = {}) const;

private:
  std::string path_;
};

/// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view content);
bool fileExists(const std::string& path);
/// The names in `folder` that start with "TSK" (temporary files left behind).
std::vector<std::string> tempFilesIn(const std::string& folder);
/// The files without a name (made with O_TMPFILE) that this process has open in `folder`.
std::vector<std::string> unnamedFilesOpenIn(const std::string& folder);

/// What the shell command `command` writes to standard output.
std::string commandOutput(const std::string& command);

/// The POSIX ACL (as getfacl shows it) and the user extended attributes (as getfattr dumps them)
/// of `path`, without its name: equal for two files that carry the same.
std::string aclAndUserAttributes(const std::string& path);

/// True when setfacl and setfattr are installed and work on files in `folder`.
bool extendedAttributesWork(const std::string& folder);

/// Runs `step` in a forked child process and returns its exit code (128 + signal when killed).
int runInChild(const std::function<int()>& step);

/// In a child process: gives up root's powers (becomes the user "nobody"). False when that is
/// not possible.
bool becomeUnprivileged();

} // namespace tessik::testing
