#pragma once

// Opening a document, a program or an address as the desktop does, with the failure codes and
// texts users know from the shell's open service.

#include "platform/mime_apps.h"
#include "shell/watched_start.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The open service's result codes; above 32 is success.
enum : int {
  kShellOutOfResources = 0,
  kShellFileNotFound = 2,
  kShellPathNotFound = 3,
  kShellAccessDenied = 5,
  kShellOutOfMemory = 8,
  kShellBadProgram = 11,
  kShellNoAssociation = 31,
  kShellStarted = 42,
};

/// Opens `file` with the default action and returns the result code (above 32: started):
/// - an address ("https://...", "mailto:...") with the application for its scheme;
/// - a name without '/' that names no file, with the program of that name along PATH;
/// - a program (an executable file that starts with "#!" or is an ELF image) by starting it;
/// - any other file or folder with the application the desktop has for its type (or a type it
///   derives from).
/// `parameters` go to a program as its arguments, one each; `folder` (the current folder when
/// empty) is where it starts. Failures: no such file 2, no such folder on the way 3, no
/// permission 5, no application for the type 31, a program that cannot run 11.
int runProgram(std::string_view file, const std::vector<std::string>& parameters,
               std::string_view folder);

/// Opens `file` as runProgram does, but never as a program: a script or program file opens with
/// the application for its type (an editor, or none: 31) and a bare name is only a file, so a
/// document that the user merely views can never run. True when it gave a code above 32, which
/// `code` holds. `onFailure` hears when the application started for it ends at once with a
/// failure, having opened nothing.
bool openDocument(std::string_view file, int& code, const TStartFailed& onFailure = {});
bool openDocument(std::string_view file);

/// The text for a failure code of runProgram; empty for a code without one.
std::string shellErrorText(int code);

/// The MIME type of `path` and the types it derives from, the most particular first.
std::vector<std::string> mimeTypesOf(const std::string& path);

/// Starts `app` on `files` in `folder` (the entry's own working folder first) and returns the
/// result code. An application that needs a terminal gets one (x-terminal-emulator) or 31: it is
/// never started without one. `onFailure` hears when it ends at once with a failure.
int startApplication(const TDesktopApplication& app, const std::vector<std::string>& files,
                     std::string_view folder, const TStartFailed& onFailure = {});

/// The code for an errno value from starting a program.
int shellCodeForError(int error);

} // namespace tessik
