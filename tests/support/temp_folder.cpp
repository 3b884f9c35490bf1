#include "support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessik::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& base) {
  std::string pattern = (fs::path(base) / "tessik-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  // A destructor must not throw, so the calls below report into this variable and whatever cannot
  // be removed stays behind.
  std::error_code ignored;
  // Give write permission back first, so that folders a test made read-only can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string TempFolder::write(std::string_view name, std::string_view content) const {
  const std::string full = path_ + std::string(name);
  fs::create_directories(fs::path(full).parent_path());
  writeFile(full, content);
  return full;
}

std::string TempFolder::makeFolder(std::string_view name) const {
  const std::string full = path_ + std::string(name);
  fs::create_directories(full);
  return full + "/";
}

std::vector<std::string> TempFolder::names(std::string_view subfolder) const {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(path_ + std::string(subfolder)))
    found.push_back(entry.path().filename().string());
  // directory_iterator gives names in no fixed order; sorting lets a test compare the whole list.
  std::sort(found.begin(), found.end());
  return found;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) {
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> tempFilesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("TSK"))
      found.push_back(name);
  }
  return found;
}

std::vector<std::string> unnamedFilesOpenIn(const std::string& folder) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/')
    prefix += '/';
  std::vector<std::string> found;
  std::error_code error;
  // An unnamed file shows in /proc as "FOLDER/#INODE (deleted)".
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.starts_with(prefix + "#") && target.ends_with(" (deleted)"))
      found.push_back(target.substr(prefix.size()));
  }
  return found;
}

std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    return output;
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, pipe)) > 0)
    output.append(block, got);
  ::pclose(pipe);
  return output;
}

namespace {

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

} // namespace

std::string aclAndUserAttributes(const std::string& path) {
  const std::string name = shellQuoted(path);
  return commandOutput("getfacl --omit-header --absolute-names " + name + " 2>&1; getfattr -d " +
                       "-m '^user\\.' --absolute-names " + name + " 2>&1 | sed 1d");
}

bool extendedAttributesWork(const std::string& folder) {
  const std::string probe = shellQuoted(folder + "/.probe");
  return std::system(("touch " + probe + " && setfacl -m u:4321:r " + probe +
                      " && setfattr -n user.probe -v 1 " + probe + " 2>/dev/null; status=$?; rm " +
                      "-f " + probe + "; exit $status")
                         .c_str()) == 0;
}

int runInChild(const std::function<int()>& step) {
  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0) {
    // No exception may leave the child's branch, or a second copy of the test program would carry
    // on with the tests. A thrown exception becomes exit code 99.
    int code = 1;
    try {
      code = step();
    } catch (...) {
      code = 99;
    }
    // _exit skips exit handlers and does not flush stdio buffers copied from the parent, whose
    // pending output would otherwise appear twice.
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by signal 9 gives 137. A normal exit keeps only the low 8 bits of the step's
  // result, so 256 comes back as 0.
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

bool becomeUnprivileged() {
  if (geteuid() != 0)
    return true;
  const gid_t nogroup = 65534;
  const uid_t nobody = 65534;
  // The order matters: clearing the groups and changing the group need root's powers, so setuid
  // comes last. The first call that fails ends the chain with false.
  return setgroups(0, nullptr) == 0 && setgid(nogroup) == 0 && setuid(nobody) == 0 &&
         geteuid() == nobody;
}

} // namespace tessik::testing
