#pragma once

// The uninstall procedure that "/UNINSTALL" starts.

#include <functional>
#include <string>
#include <string_view>

namespace tessik {

/// The buttons of the uninstall question.
enum class TUninstallAnswer { yes, no, cancel };

/// The two boxes of the procedure, answered by the window or by a test.
class TUninstallDialogs {
public:
  virtual ~TUninstallDialogs() = default;
  /// A warning with Yes, No and Cancel.
  virtual TUninstallAnswer askUninstall(const std::string& question) = 0;
  /// A plain message with OK.
  virtual void showFinished(const std::string& message) = 0;
};

/// "Are you sure you wish to Uninstall " + name + " ?"
std::string uninstallQuestion(std::string_view name);

/// The message after the removal: that it is complete, to remove the files from `programFolder`,
/// and thanks.
std::string uninstallCompleteMessage(std::string_view name, std::string_view programFolder);

/// Asks the question; on Yes runs `removal` and shows the message. No and Cancel remove nothing.
/// Either way the caller ends the program afterwards. True when `removal` ran.
bool uninstallProgram(std::string_view name, std::string_view programFolder,
                      const std::function<void()>& removal, TUninstallDialogs& dialogs);

} // namespace tessik
