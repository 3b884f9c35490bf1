/*
 * Points the process's environment at folders inside a temporary folder and puts the old values
 * back at the end. Each change goes through setVariable, which first notes the previous value in
 * saved_. The environment belongs to the whole process, so sandboxes that overlap must end in the
 * reverse order of their creation. The script from writeRecordingProgram renames its record into
 * place when it is complete, which is why waitForFile only needs to look for the file's existence.
 */
#include "support/desktop_sandbox.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace tessik::testing {

namespace {

// The value is copied because a later setenv can invalidate the pointer from getenv. nullopt keeps
// a variable that is unset apart from one that is set but empty.
std::optional<std::string> current(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

DesktopSandbox::DesktopSandbox() {
  fs::create_directories(dataHome());
  fs::create_directories(configHome());
  fs::create_directories(systemData() + "/applications");
  fs::create_directories(programs());
  if (fs::exists("/usr/share/mime"))
    fs::create_directory_symlink("/usr/share/mime", systemData() + "/mime");
  setVariable("HOME", home());
  setVariable("XDG_DATA_HOME", dataHome());
  setVariable("XDG_CONFIG_HOME", configHome());
  setVariable("XDG_DATA_DIRS", systemData());
  setVariable("XDG_CONFIG_DIRS", folder_ / "system-config");
  setVariable("XDG_CURRENT_DESKTOP", std::nullopt);
  setVariable("XDG_DESKTOP_DIR", std::nullopt);
  setVariable("TESSIK_SETTINGS", settingsFile());
  setVariable("TESSIK_DATA_HOME", std::nullopt);
  setVariable("TESSIK_SHARE_DIR", std::nullopt);
}

DesktopSandbox::~DesktopSandbox() {
  // Going backwards brings a variable that was set twice to its oldest value: after A, B, C the
  // list holds A and B, so B is restored first and A last.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
}

void DesktopSandbox::setVariable(const char* name, const std::optional<std::string>& value) {
  saved_.emplace_back(name, current(name));
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

void DesktopSandbox::usePrivatePath() {
  setVariable("PATH", programs());
}

std::string DesktopSandbox::writeRecordingProgram(const std::string& name,
                                                  const std::string& record) const {
  // The script calls /bin/mv by its full path, since usePrivatePath leaves no system folder on
  // PATH. `record` is put between single quotes in the script, so it must not contain one itself.
  const std::string path = programs() + "/" + name;
  // Written to a side file and renamed, so a reader never sees half of it.
  writeFile(path, "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                      record +
                      ".part'\n"
                      "printf 'in %s\\n' \"$PWD\" >> '" +
                      record +
                      ".part'\n"
                      "/bin/mv '" +
                      record + ".part' '" + record + "'\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

bool waitForFile(const std::string& path) {
  // 600 tries 100 ms apart make up the minute; a file that is already there costs no wait.
  for (int i = 0; i < 600; ++i) {
    if (fileExists(path))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

} // namespace tessik::testing
