/*
 * Reaches the desktop clipboard by running a command-line tool for each read or write and moving
 * the text through a pipe. Both operations take the object's lock, get the tool pair from tools(),
 * which searches PATH on first use and keeps the result, and start a TToolProcess. A read drains
 * the tool's output, then its error output, then collects the exit status; a write sends the text,
 * closes the pipe so that the tool sees the end, then waits. Failures surface as TClipboardError.
 */
#include "platform/desktop_clipboard.h"

#include "platform/write_all.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessik {

namespace {

bool isSet(const char* value) {
  return value && *value;
}

// Walks the colon-separated folders of `path`. An empty entry means the current folder, so
// "/usr/bin::/bin" is tried as "/usr/bin", "." and "/bin"; an unset or empty path finds nothing.
bool onPath(const char* path, std::string_view program) {
  if (!isSet(path))
    return false;
  std::string_view rest = path;
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string_view folder = rest.substr(0, colon);
    if (folder.empty())
      folder = ".";
    std::string candidate;
    candidate.append(folder).append(1, '/').append(program);
    // A folder can pass the X_OK test too, where that bit means permission to search it, hence the
    // regular-file test.
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return true;
    if (colon == std::string_view::npos)
      return false;
    rest.remove_prefix(colon + 1);
  }
}

// Runs `argv` with its standard input or output on a pipe. A tool that takes text may stay behind
// to serve the selection, so it gets /dev/null for everything else and holds none of our pipes; a
// tool that prints the text has its standard error on a second pipe, for the message of a failure.
class TToolProcess {
public:
  TToolProcess(const std::vector<std::string>& argv, bool writeToIt) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
      throw TClipboardError(std::string("Cannot start ") + argv[0] + ": " + std::strerror(errno));
    const int childEnd = writeToIt ? fds[0] : fds[1];
    ourEnd = writeToIt ? fds[1] : fds[0];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 loses the close-on-exec flag, while the pipe's own descriptors keep it
    // and vanish from the tool at exec.
    posix_spawn_file_actions_adddup2(&actions, childEnd, writeToIt ? 0 : 1);
    posix_spawn_file_actions_addopen(&actions, writeToIt ? 1 : 0, "/dev/null", O_RDWR, 0);
    int errorFds[2] = {-1, -1};
    // Without a second pipe the tool still runs; errorOutput then returns nothing and readText
    // words its message from the exit status.
    if (!writeToIt && ::pipe2(errorFds, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, errorFds[1], 2);
      errorEnd = errorFds[0];
    } else {
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_RDWR, 0);
    }

    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int failed = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(childEnd);
    // Our copies of the tool's ends must go: while a write end stays open here, readAll would
    // never see the end of the output.
    if (errorFds[1] >= 0)
      ::close(errorFds[1]);
    // posix_spawnp returns the error number instead of setting errno. The destructor does not run
    // when the constructor throws, so the descriptors are closed by hand.
    if (failed != 0) {
      ::close(ourEnd);
      if (errorEnd >= 0)
        ::close(errorEnd);
      throw TClipboardError(std::string("Cannot start ") + argv[0] + ": " + std::strerror(failed));
    }
  }

  // The pipe is closed before the wait, so a tool still reading its input sees the end of it even
  // when an exception cut the work short.
  ~TToolProcess() {
    closePipe();
    if (errorEnd >= 0)
      ::close(errorEnd);
    if (pid > 0)
      wait();
  }

  int fd() const { return ourEnd; }
  /// What the tool wrote on its standard error (read to its end).
  std::string errorOutput() {
    std::string text;
    if (errorEnd >= 0)
      readAll(errorEnd, text);
    return text;
  }
  void closePipe() {
    if (ourEnd >= 0)
      ::close(ourEnd);
    ourEnd = -1;
  }
  /// The exit status, or -1 when the tool did not exit normally.
  int wait() {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child as collected, so the destructor does not wait for it a second time.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static void readAll(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        return;
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }

private:
  pid_t pid = -1;
  int ourEnd = -1;
  int errorEnd = -1;
};

// The tools fail on an empty clipboard too; these are their words for it.
bool saysEmpty(std::string_view message) {
  for (std::string_view words :
       {"Nothing is copied", "No selection", "not available", "No suitable type"})
    if (message.find(words) != std::string_view::npos)
      return true;
  return false;
}

} // namespace

std::optional<TClipboardTools>
chooseClipboardTools(const std::function<const char*(const char*)>& getEnv, std::string& problem) {
  const char* path = getEnv("PATH");
  const bool wayland = isSet(getEnv("WAYLAND_DISPLAY"));
  const bool x11 = isSet(getEnv("DISPLAY"));
  // Wayland needs both programs; with only one of them, an X11 tool is still tried when DISPLAY is
  // set as well.
  if (wayland && onPath(path, "wl-paste") && onPath(path, "wl-copy"))
    return TClipboardTools{{"wl-paste", "--no-newline"}, {"wl-copy"}};
  if (x11 && onPath(path, "xclip"))
    return TClipboardTools{{"xclip", "-selection", "clipboard", "-out"},
                           {"xclip", "-selection", "clipboard", "-in"}};
  if (x11 && onPath(path, "xsel"))
    return TClipboardTools{{"xsel", "--clipboard", "--output"}, {"xsel", "--clipboard", "--input"}};

  if (!wayland && !x11)
    problem = "No desktop clipboard: neither WAYLAND_DISPLAY nor DISPLAY is set";
  else if (wayland && !x11)
    problem = "The clipboard needs wl-paste and wl-copy (package wl-clipboard), which were not "
              "found in PATH";
  else if (!wayland)
    problem = "The clipboard needs xclip or xsel, neither of which was found in PATH";
  else
    problem = "The clipboard needs wl-paste and wl-copy (package wl-clipboard) or xclip or xsel, "
              "none of which was found in PATH";
  return std::nullopt;
}

const TClipboardTools& TDesktopClipboard::tools() {
  if (!tools_) {
    std::string problem;
    // A failed search leaves tools_ empty, so the next call looks again.
    tools_ = chooseClipboardTools([](const char* name) { return std::getenv(name); }, problem);
    if (!tools_)
      throw TClipboardError(problem);
  }
  return *tools_;
}

std::string TDesktopClipboard::readText() {
  std::lock_guard guard(lock_);
  const std::vector<std::string>& argv = tools().paste;
  TToolProcess tool(argv, false);
  std::string text;
  TToolProcess::readAll(tool.fd(), text);
  tool.closePipe();
  const std::string message = tool.errorOutput();
  const int status = tool.wait();
  // A bad exit status alone does not throw: text that arrived is returned, and a message that
  // saysEmpty recognises gives an empty string.
  if (status != 0 && text.empty() && !saysEmpty(message)) {
    std::string reason = message.substr(0, message.find('\n'));
    if (reason.empty())
      reason = status < 0 ? "did not finish" : "ended with status " + std::to_string(status);
    throw TClipboardError("Cannot read the clipboard: " + argv[0] + ": " + reason);
  }
  return text;
}

void TDesktopClipboard::putText(std::string_view text) {
  std::lock_guard guard(lock_);
  const std::vector<std::string>& argv = tools().copy;
  TToolProcess tool(argv, true);
  text = upToFirstNul(text);
  int writeError = 0;
  writeAll(tool.fd(), text, writeError);
  tool.closePipe();
  const int status = tool.wait();
  // When a tool fails early, the write may fail with it; the tool's status is then what gets
  // reported. A write error still counts after status 0, since the tool may have ended without
  // taking all the text.
  if (status != 0)
    throw TClipboardError(
        "Cannot put the text on the clipboard: " + argv[0] +
        (status < 0 ? " did not finish" : " ended with status " + std::to_string(status)));
  if (writeError != 0)
    throw TClipboardError("Cannot put the text on the clipboard: " + argv[0] + ": " +
                          std::strerror(writeError));
}

} // namespace tessik
