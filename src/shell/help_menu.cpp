/*
 * Turns a menu tag into something started or opened and tells the status bar about it.
 * launchHelpItem finds the tag in a fixed table and sends it one of three ways: desktop programs
 * through spawnApplication, addresses through spawnApp, and documents through spawnApp with
 * documentFolder put in front. The status text is shown before the attempt, so success leaves it
 * standing and a failure is followed by an error text. Result codes up to 32 count as failures.
 */
#include "shell/help_menu.h"

#include "platform/file_system.h"
#include "platform/path.h"
#include "shell/desktop_programs.h"
#include "shell/shell_open.h"

#include <array>
#include <cstdlib>

namespace tessik {

namespace {

constexpr std::string_view kDocumentPrefix = "Opening document ";
constexpr std::string_view kWebPrefix = "Opening web page ";
constexpr std::string_view kMailPrefix = "Sending mail to ";
constexpr std::string_view kProgramPrefix = "Starting application ";

// The web and mail addresses are not settled yet: an empty target reports that it was not found.
constexpr std::array<THelpItem, 12> kItems{{
    {kHelpUserManual, "&User manual", kDocumentPrefix, "manual.html"},
    {kHelpWhatsNew, "&What's new", kDocumentPrefix, "changelog.txt"},
    {kHelpLicence, "&Licence agreement", kDocumentPrefix, "licence.txt"},
    {kHelpOtherProducts, "&Other products", kDocumentPrefix, "products.txt"},
    {kHelpCorporate, "&Corporate modifications", kDocumentPrefix, "corporate.txt"},
    {kHelpHomePage, "&Tessik home page", kWebPrefix, ""},
    {kHelpMakerPage, "&Fenwold on the Web", kWebPrefix, ""},
    {kHelpSendMail, "&Send email to Tessik support", kMailPrefix, ""},
    {kHelpClipboardViewer, "&Clipboard viewer", kProgramPrefix, ""},
    {kHelpNotePad, "&NotePad", kProgramPrefix, ""},
    {kHelpWordPad, "&WordPad", kProgramPrefix, ""},
    {kHelpCharacterMap, "C&haracter map", kProgramPrefix, ""},
}};

// Makes a menu caption fit for the status bar: "&Tessik home page" gives "Tessik home page". Each
// '&' is dropped, so a doubled one would not leave a literal '&'.
std::string withoutAccelerator(std::string_view caption) {
  std::string out;
  for (char c : caption)
    if (c != '&')
      out += c;
  return out;
}

// SpawnApp for a program of the desktop, which may be missing: then `missingName` is the target.
bool spawnApplication(const std::optional<TDesktopApplication>& app, std::string_view missingName,
                      const TShowStatus& showStatus) {
  const std::string target = app ? app->name : std::string(missingName);
  showStatus(std::string(kProgramPrefix) + target);
  // A program that was not found takes the same way as a failed start, with kShellFileNotFound as
  // its code, so both end in the error text below.
  const int code = app ? startApplication(*app, {}, {}) : kShellFileNotFound;
  if (code > 32)
    return true;
  showStatus("Error: " + target + " - " + shellErrorText(code));
  return false;
}

} // namespace

std::span<const THelpItem> helpItems() {
  return kItems;
}

const THelpItem* findHelpItem(int tag) {
  for (const THelpItem& item : kItems)
    if (item.tag == tag)
      return &item;
  return nullptr;
}

std::string programDataFolder(std::string_view programPath) {
  // The tests' way, as for the task and map folders: another place for the shipped files.
  if (const char* chosen = std::getenv("TESSIK_SHARE_DIR"); chosen != nullptr && *chosen != '\0') {
    std::string folder(chosen);
    // Callers append file names directly, so the folder must end in '/': "/data" becomes "/data/".
    return folder.ends_with('/') ? folder : folder + "/";
  }
  std::string folder(extractFilePath(programPath));
  if (folder.empty())
    folder = "./";
  const std::string beside = folder + "../share/tessik/";
  // For "/opt/t/bin/tessik" the folder is "/opt/t/bin/" and the data is looked for in
  // "/opt/t/bin/../share/tessik/". A program path without a folder has become "./", which does not
  // match and is returned as it is.
  if (folder.ends_with("/bin/") && isFolder(beside)) {
    const std::string resolved = resolvedPath(beside);
    // When the path cannot be resolved, the form with ".." is used, which names the same folder.
    return resolved.empty() ? beside : resolved + "/";
  }
  return folder;
}

std::string documentFolder(std::string_view programPath) {
  const std::string data = programDataFolder(programPath);
  return isFolder(data + "doc") ? data + "doc/" : data;
}

bool spawnApp(std::string_view prefix, std::string_view target, const TShowStatus& showStatus) {
  showStatus(std::string(prefix) + std::string(target));
  int code = 0;
  if (openDocument(target, code))
    return true;
  showStatus("Error: " + std::string(target) + " - " + shellErrorText(code));
  return false;
}

bool launchHelpItem(int tag, std::string_view programPath, const TXdgPlaces& places,
                    const TShowStatus& showStatus) {
  const THelpItem* item = findHelpItem(tag);
  if (item == nullptr)
    return false;
  // True means that the tag was dealt with here, even if the start failed and an error was shown.
  // False leaves the tag to the caller.
  switch (tag) {
  case kHelpClipboardViewer:
    return false;
  case kHelpNotePad:
  case kHelpWordPad:
    spawnApplication(findTextEditor(places), "text editor", showStatus);
    return true;
  case kHelpCharacterMap:
    spawnApplication(findCharacterMap(places), "character map", showStatus);
    return true;
  case kHelpHomePage:
  case kHelpMakerPage:
  case kHelpSendMail:
    // Without a target there is nothing to open, so the caption stands in for it in both texts.
    if (item->target.empty()) {
      const std::string target = withoutAccelerator(item->caption);
      showStatus(std::string(item->prefix) + target);
      showStatus("Error: " + target + " - " + shellErrorText(kShellFileNotFound));
    } else {
      spawnApp(item->prefix, item->target, showStatus);
    }
    return true;
  default:
    spawnApp(item->prefix, documentFolder(programPath) + std::string(item->target), showStatus);
    return true;
  }
}

// Returns the code instead of showing texts, so telling the user is left to the caller. The log
// path is made absolute because the editor's desktop entry may set another working folder, where a
// relative path would name a different file.
int showLogFile(std::string_view logPath, const TXdgPlaces& places) {
  const auto editor = findTextEditor(places);
  if (!editor)
    return kShellFileNotFound;
  return startApplication(*editor, {absolutePath(logPath)}, {});
}

} // namespace tessik
