#include "platform/detached_process.h"

#include "platform/xdg_places.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessik {

namespace {

// Only calls that are safe between fork and exec in a process with threads from here on.
[[noreturn]] void failChild(int pipeOut, int error) {
  (void)::write(pipeOut, &error, sizeof error);
  ::_exit(127);
}

} // namespace

void restoreDefaultSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal)
    ::sigaction(signal, &standard, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

int startDetached(const std::vector<std::string>& arguments, const std::string& folder) {
  if (arguments.empty() || arguments.front().empty())
    return ENOENT;
  std::string program = arguments.front();
  if (program.find('/') == std::string::npos) {
    program = findExecutable(program);
    if (program.empty())
      return ENOENT;
  }
  if (!folder.empty()) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
      return errno;
    if (!S_ISDIR(info.st_mode))
      return ENOTDIR;
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
    return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    // A second fork: the program is nobody's child here, so it never becomes a zombie of ours.
    const pid_t grandchild = ::fork();
    if (grandchild < 0)
      failChild(report[1], errno);
    if (grandchild > 0)
      ::_exit(0);
    restoreDefaultSignals();
    const int input = ::open("/dev/null", O_RDONLY);
    if (input >= 0 && input != 0) {
      ::dup2(input, 0);
      ::close(input);
    }
    if (!folder.empty() && ::chdir(folder.c_str()) != 0)
      failChild(report[1], errno);
    ::execv(program.c_str(), argv.data());
    failChild(report[1], errno);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

} // namespace tessik
