#include "shell/uninstall.h"

namespace tessik {

std::string uninstallQuestion(std::string_view name) {
  return "Are you sure you wish to Uninstall " + std::string(name) + " ?";
}

std::string uninstallCompleteMessage(std::string_view name, std::string_view programFolder) {
  const std::string product(name);
  return product + " Uninstall Complete!\n\nPlease exit " + product + " and then remove the " +
         product + " files from the installation folder, " + std::string(programFolder) +
         "\n\nThank you for trying " + product;
}

bool uninstallProgram(std::string_view name, std::string_view programFolder,
                      const std::function<void()>& removal, TUninstallDialogs& dialogs) {
  if (dialogs.askUninstall(uninstallQuestion(name)) != TUninstallAnswer::yes)
    return false;
  // If the removal throws, the exception goes to the caller and the completion message is not
  // shown.
  removal();
  dialogs.showFinished(uninstallCompleteMessage(name, programFolder));
  return true;
}

} // namespace tessik
