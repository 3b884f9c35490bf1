#include "shell/shell_open.h"

#include "platform/desktop_exec.h"
#include "platform/detached_process.h"
#include "platform/file_system.h"
#include "platform/hex_digit.h"
#include "platform/xdg_places.h"

#include <QMimeDatabase>
#include <QString>
#include <QStringList>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

// "https:", "mailto:"; two letters at least, so nothing like a drive letter is taken for one.
std::string urlScheme(std::string_view target) {
  std::size_t at = 0;
  while (at < target.size() && (std::isalnum(static_cast<unsigned char>(target[at])) ||
                                target[at] == '+' || target[at] == '-' || target[at] == '.'))
    ++at;
  if (at < 2 || at >= target.size() || target[at] != ':' ||
      !std::isalpha(static_cast<unsigned char>(target[0])))
    return {};
  std::string scheme(target.substr(0, at));
  for (char& c : scheme)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// "file:///a%20b" is the path "/a b"; "file://host/..." names no local file.
std::string localPathOfFileUrl(std::string_view url) {
  url.remove_prefix(5);
  if (url.starts_with("//")) {
    url.remove_prefix(2);
    if (url.starts_with("localhost/"))
      url.remove_prefix(9);
    if (!url.starts_with('/'))
      return {};
  }
  std::string path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size() && hexDigitValue(url[i + 1]) >= 0 &&
        hexDigitValue(url[i + 2]) >= 0) {
      path.push_back(static_cast<char>(hexDigitValue(url[i + 1]) * 16 + hexDigitValue(url[i + 2])));
      i += 2;
    } else {
      path.push_back(url[i]);
    }
  }
  return path;
}

// A file is started rather than opened only when it is plainly a program: executable, and a
// script or a machine image. A text file that merely carries the execute bit (as files copied
// from some disks do) is opened as a document.
bool isProgramFile(const std::string& path) {
  if (::access(path.c_str(), X_OK) != 0)
    return false;
  // A program that may be run but not read fails here and so does not count as one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  char head[4] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  // The script mark needs two bytes and the ELF mark all four, so the count read is checked before
  // the bytes are trusted to be from the file.
  return (got >= 2 && head[0] == '#' && head[1] == '!') ||
         (got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

// The code for a path that cannot be looked at.
int missingPathCode(const std::string& path, int error) {
  if (error == EACCES)
    return kShellAccessDenied;
  if (error == ENOTDIR)
    return kShellPathNotFound;
  if (error != ENOENT)
    return kShellFileNotFound;
  // ENOENT does not tell which part is missing, so the folder is looked at. For "/a/b.txt", if
  // "/a" is a folder the file is missing, otherwise the path is.
  const std::string folder = folderOf(path);
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? kShellFileNotFound
                                                                     : kShellPathNotFound;
}

int openWithApplicationFor(const std::vector<std::string>& types, const std::string& target,
                           std::string_view folder, const TStartFailed& onFailure) {
  const TXdgPlaces places = TXdgPlaces::fromEnvironment();
  for (const std::string& type : types)
    if (const auto app = defaultApplicationFor(places, type))
      return startApplication(*app, {target}, folder, onFailure);
  return kShellNoAssociation;
}

int startProgram(const std::string& program, const std::vector<std::string>& parameters,
                 std::string_view folder) {
  // The program itself comes first in the list, followed by its parameters.
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), parameters.begin(), parameters.end());
  const int error = startDetached(arguments, std::string(folder));
  return error == 0 ? kShellStarted : shellCodeForError(error);
}

} // namespace

// Error numbers without a case of their own come out as kShellOutOfResources.
int shellCodeForError(int error) {
  switch (error) {
  case 0:
    return kShellStarted;
  case ENOENT:
    return kShellFileNotFound;
  case ENOTDIR:
    return kShellPathNotFound;
  case EACCES:
  case EPERM:
    return kShellAccessDenied;
  case ENOMEM:
    return kShellOutOfMemory;
  case ENOEXEC:
  case ELIBBAD:
    return kShellBadProgram;
  default:
    return kShellOutOfResources;
  }
}

// The file's own type comes first and its ancestors follow, so an application for the exact type
// wins over a general one. A C source file, for example, can fall back to the application for
// text/plain.
std::vector<std::string> mimeTypesOf(const std::string& path) {
  const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForFile(QString::fromLocal8Bit(path));
  std::vector<std::string> types{type.name().toStdString()};
  for (const QString& parent : type.allAncestors())
    types.push_back(parent.toStdString());
  return types;
}

int startApplication(const TDesktopApplication& app, const std::vector<std::string>& files,
                     std::string_view folder, const TStartFailed& onFailure) {
  TExecFields fields;
  fields.files = files;
  fields.icon = app.icon;
  fields.name = app.name;
  fields.entryPath = app.path;
  auto arguments = expandExecLine(app.exec, fields);
  if (!arguments)
    return kShellNoAssociation; // an entry whose command cannot be read opens nothing
  if (app.terminal) {
    const std::string terminal = findExecutable("x-terminal-emulator");
    if (terminal.empty())
      return kShellNoAssociation;
    arguments->insert(arguments->begin(), {terminal, "-e"});
  }
  const std::string where = !app.workingFolder.empty() ? app.workingFolder : std::string(folder);
  const int error = startWatched(*arguments, where, onFailure);
  return error == 0 ? kShellStarted : shellCodeForError(error);
}

namespace {

enum class TStartPrograms { no, yes };

int open(std::string_view file, const std::vector<std::string>& parameters, std::string_view folder,
         TStartPrograms programs, const TStartFailed& onFailure = {}) {
  if (file.empty())
    return kShellFileNotFound;
  std::string target(file);
  const std::string scheme = urlScheme(target);
  struct stat info {};
  if (scheme == "file") {
    target = localPathOfFileUrl(target);
    if (target.empty())
      return kShellFileNotFound;
  } else if (!scheme.empty() && ::stat(target.c_str(), &info) != 0) {
    // "notes:2024.txt" that is there is a file, not an address.
    return openWithApplicationFor({"x-scheme-handler/" + scheme}, target, folder, onFailure);
  }

  // A bare name is a file in the folder given (or the current one) when there is one, else a
  // program along PATH.
  if (target.find('/') == std::string::npos) {
    const std::string inFolder =
        folder.empty() ? target : std::string(folder) + (folder.ends_with('/') ? "" : "/") + target;
    if (::stat(inFolder.c_str(), &info) != 0) {
      const std::string program =
          programs == TStartPrograms::yes ? findExecutable(target) : std::string();
      return program.empty() ? kShellFileNotFound : startProgram(program, parameters, folder);
    }
    target = inFolder;
  }

  target = absolutePath(target);
  if (::stat(target.c_str(), &info) != 0)
    return missingPathCode(target, errno);
  if (S_ISDIR(info.st_mode)) {
    if (::access(target.c_str(), R_OK | X_OK) != 0)
      return kShellAccessDenied;
    return openWithApplicationFor({"inode/directory"}, target, folder, onFailure);
  }
  if (programs == TStartPrograms::yes && S_ISREG(info.st_mode) && isProgramFile(target))
    return startProgram(target, parameters, folder);
  if (::access(target.c_str(), R_OK) != 0)
    return kShellAccessDenied;
  return openWithApplicationFor(mimeTypesOf(target), target, folder, onFailure);
}

} // namespace

int runProgram(std::string_view file, const std::vector<std::string>& parameters,
               std::string_view folder) {
  return open(file, parameters, folder, TStartPrograms::yes);
}

bool openDocument(std::string_view file, int& code, const TStartFailed& onFailure) {
  code = open(file, {}, {}, TStartPrograms::no, onFailure);
  return code > 32;
}

bool openDocument(std::string_view file) {
  int code = 0;
  return openDocument(file, code);
}

// A code without a text of its own gives an empty string, so a message built from it ends after
// the target's name and the dash.
std::string shellErrorText(int code) {
  switch (code) {
  case 0:
    return "The operating system is out of memory or resources.";
  case 2:
    return "The specified file was not found.";
  case 3:
    return "The specified path was not found.";
  case 5:
    return "The operating system denied access to the specified file.";
  case 8:
    return "There was not enough memory to complete the operation.";
  case 11:
    return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
  case 26:
    return "A sharing violation occurred.";
  case 27:
    return "The filename association is incomplete or invalid.";
  case 28:
    return "The DDE transaction could not be completed because the request timed out.";
  case 29:
    return "The DDE transaction failed.";
  case 30:
    return "The DDE transaction could not be completed because other DDE transactions were being "
           "processed.";
  case 31:
    return "There is no application associated with the given filename extension.";
  case 32:
    return "The specified dynamic-link library was not found.";
  default:
    return {};
  }
}

} // namespace tessik
