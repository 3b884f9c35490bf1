#include "shell/watched_start.h"

#include "platform/detached_process.h"
#include "platform/xdg_places.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

// Why `program` in `folder` cannot start, as startDetached tells it; 0 when it may.
int startProblem(std::string& program, const std::string& folder) {
  if (program.empty()) {
    return ENOENT;
  }
  if (program.find('/') == std::string::npos) {
    program = findExecutable(program);
    if (program.empty()) {
      return ENOENT;
    }
  }
  struct stat info {};
  if (::stat(program.c_str(), &info) != 0) {
    return errno;
  }
  if (!S_ISREG(info.st_mode) || ::access(program.c_str(), X_OK) != 0) {
    return EACCES;
  }
  if (!folder.empty()) {
    if (::stat(folder.c_str(), &info) != 0) {
      return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
      return ENOTDIR;
    }
  }
  return 0;
}

} // namespace

int startWatched(const std::vector<std::string>& arguments, const std::string& folder,
                 const TStartFailed& onFailure) {
  if (!onFailure || QCoreApplication::instance() == nullptr || arguments.empty()) {
    return startDetached(arguments, folder);
  }
  std::string program = arguments.front();
  if (const int problem = startProblem(program, folder); problem != 0) {
    return problem;
  }
  auto* process = new QProcess;
  process->setProgram(QString::fromLocal8Bit(program));
  QStringList rest;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    rest << QString::fromLocal8Bit(arguments[i]);
  }
  process->setArguments(rest);
  if (!folder.empty()) {
    process->setWorkingDirectory(QString::fromLocal8Bit(folder));
  }
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  // As a desktop starts it: a session of its own, every signal in its default state.
  process->setChildProcessModifier([] {
    ::setsid();
    restoreDefaultSignals();
  });
  QElapsedTimer clock;
  clock.start();
  QObject::connect(process, &QProcess::finished, process,
                   [process, clock, onFailure](int status, QProcess::ExitStatus how) {
                     const bool failed = how == QProcess::CrashExit || status != 0;
                     if (failed && clock.elapsed() < kStartFailureMilliseconds) {
                       onFailure(how == QProcess::CrashExit ? -1 : status);
                     }
                     process->deleteLater();
                   });
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return ENOEXEC;
  }
  return 0;
}

} // namespace tessik
