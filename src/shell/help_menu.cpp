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

// The web and mail addresses are not settled yet: an empty target reports that it was not found,
// and the items stay hidden. The manual, the change log and the licence are always offered: their
// absence is a broken installation, which F1 names.
constexpr auto kHidden = TWithoutTarget::hidden;
constexpr std::array<THelpItem, 12> kItems{{
    {kHelpUserManual, "&User manual", kDocumentPrefix, "manual.html"},
    {kHelpWhatsNew, "&What's new", kDocumentPrefix, "changelog.txt"},
    {kHelpLicence, "&Licence agreement", kDocumentPrefix, "licence.txt"},
    {kHelpOtherProducts, "&Other products", kDocumentPrefix, "products.txt", kHidden},
    {kHelpCorporate, "&Corporate modifications", kDocumentPrefix, "corporate.txt", kHidden},
    {kHelpHomePage, "&Tessik home page", kWebPrefix, "", kHidden},
    {kHelpMakerPage, "&Fenwold on the Web", kWebPrefix, "", kHidden},
    {kHelpSendMail, "&Send email to Tessik support", kMailPrefix, "", kHidden},
    {kHelpClipboardViewer, "&Clipboard viewer", kProgramPrefix, ""},
    {kHelpNotePad, "&Text editor", kProgramPrefix, ""},
    {kHelpWordPad, "&Word processor", kProgramPrefix, ""},
    {kHelpCharacterMap, "C&haracter map", kProgramPrefix, ""},
}};

bool isAddress(const THelpItem& item) {
  return item.prefix == kWebPrefix || item.prefix == kMailPrefix;
}

// Makes a menu caption fit for the status bar: "&Tessik home page" gives "Tessik home page". Each
// '&' is dropped, so a doubled one would not leave a literal '&'.
std::string withoutAccelerator(std::string_view caption) {
  std::string out;
  for (char c : caption)
    if (c != '&')
      out += c;
  return out;
}

// The status bar's error when what was started for `target` ended at once with a failure.
TStartFailed reportEarlyEnd(std::string target, TShowStatus showStatus) {
  return [target = std::move(target), showStatus = std::move(showStatus)](int status) {
    showStatus("Error: " + target + " - " + earlyEndText(status));
  };
}

// SpawnApp for a program of the desktop, which may be missing: then `missingName` is the target.
bool spawnApplication(const std::optional<TDesktopApplication>& app, std::string_view missingName,
                      const TShowStatus& showStatus) {
  const std::string target = app ? app->name : std::string(missingName);
  showStatus(std::string(kProgramPrefix) + target);
  const int code =
      app ? startApplication(*app, {}, {}, reportEarlyEnd(target, showStatus)) : kShellFileNotFound;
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

bool helpItemAvailable(int tag, std::string_view programPath) {
  const THelpItem* item = findHelpItem(tag);
  if (item == nullptr)
    return false;
  if (item->withoutTarget == TWithoutTarget::shown)
    return true;
  if (item->target.empty())
    return false;
  TFileInfo info;
  return isAddress(*item) ||
         (fileInfo(documentFolder(programPath) + std::string(item->target), info) &&
          !info.isFolder);
}

std::string earlyEndText(int status) {
  if (status < 0)
    return "The application stopped at once (killed by a signal).";
  return "The application ended at once (exit status " + std::to_string(status) + ").";
}

bool spawnApp(std::string_view prefix, std::string_view target, const TShowStatus& showStatus) {
  showStatus(std::string(prefix) + std::string(target));
  int code = 0;
  if (openDocument(target, code, reportEarlyEnd(std::string(target), showStatus)))
    return true;
  showStatus("Error: " + std::string(target) + " - " + shellErrorText(code));
  return false;
}

bool launchHelpItem(int tag, std::string_view programPath, const TXdgPlaces& places,
                    const TShowStatus& showStatus) {
  const THelpItem* item = findHelpItem(tag);
  if (item == nullptr)
    return false;
  switch (tag) {
  case kHelpClipboardViewer:
    return false;
  case kHelpNotePad:
    spawnApplication(findTextEditor(places), "text editor", showStatus);
    return true;
  case kHelpWordPad:
    spawnApplication(findWordProcessor(places), "word processor", showStatus);
    return true;
  case kHelpCharacterMap:
    spawnApplication(findCharacterMap(places), "character map", showStatus);
    return true;
  case kHelpHomePage:
  case kHelpMakerPage:
  case kHelpSendMail:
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

int showLogFile(std::string_view logPath, const TXdgPlaces& places, const TShowStatus& showStatus) {
  const auto editor = findTextEditor(places);
  if (!editor)
    return kShellFileNotFound;
  return startApplication(*editor, {absolutePath(logPath)}, {},
                          showStatus ? reportEarlyEnd(std::string(logPath), showStatus)
                                     : TStartFailed());
}

} // namespace tessik
