#pragma once

// The Tools and Help items that start the desktop's programs and open the program's documents,
// with the status bar texts that tell what happened.

#include "platform/xdg_places.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The items, by the tag the window's shared handler is given.
enum THelpTag : int {
  kHelpUserManual = 0,
  kHelpWhatsNew = 1,
  kHelpLicence = 3,
  kHelpOtherProducts = 4,
  kHelpHomePage = 6,
  kHelpMakerPage = 7,
  kHelpSendMail = 8,
  kHelpCorporate = 9,
  kHelpClipboardViewer = 10,
  kHelpNotePad = 11,
  kHelpWordPad = 12,
  kHelpCharacterMap = 13,
};

/// Whether an item stands in its menu when what it opens is not there.
enum class TWithoutTarget { shown, hidden };

/// One item: its caption, the status prefix, and the document (a file name in the document
/// folder) or address it opens; programs have none.
struct THelpItem {
  int tag;
  std::string_view caption;
  std::string_view prefix;
  std::string_view target;
  TWithoutTarget withoutTarget = TWithoutTarget::shown;
};

/// The Help items, then the Tools programs, in menu order.
std::span<const THelpItem> helpItems();
const THelpItem* findHelpItem(int tag);

/// The folder of the program's shipped data (task lists, maps, documents), with a trailing '/':
/// $TESSIK_SHARE_DIR when set, else share/tessik beside the program's bin folder when it is there
/// (an installed program, or the build), else the program's own folder.
std::string programDataFolder(std::string_view programPath);
/// Where the manual, the change log and the licence are: programDataFolder + "doc/", or the data
/// folder itself when it has no such folder (documents beside the program).
std::string documentFolder(std::string_view programPath);

/// False for an item that opens nothing on this system (a document that is not installed, an
/// address that is not known) and is hidden rather than failing; true for the others, which say
/// why they fail.
bool helpItemAvailable(int tag, std::string_view programPath);

/// Receives the status bar's texts.
using TShowStatus = std::function<void(const std::string&)>;

/// The failure's text when what was started ended at once with `status` (-1: a signal).
std::string earlyEndText(int status);

/// Shows `prefix` + `target`, opens `target`, and on failure shows "Error: " + target + " - " and
/// the failure's text: also later, from the event loop, when the application started for it ends
/// at once with a failure. True when it was started.
bool spawnApp(std::string_view prefix, std::string_view target, const TShowStatus& showStatus);

/// Starts or opens what the item `tag` names, for the program at `programPath`. False for the
/// clipboard viewer, which is the window's own, and for tags without an item. `showStatus` may
/// be called after the return, from the event loop, while the started program is watched.
bool launchHelpItem(int tag, std::string_view programPath, const TXdgPlaces& places,
                    const TShowStatus& showStatus);

/// Opens the log file `logPath` in the desktop's text editor; the result code of the start.
/// `showStatus`, when given, hears when the editor ends at once with a failure.
int showLogFile(std::string_view logPath, const TXdgPlaces& places,
                const TShowStatus& showStatus = {});

} // namespace tessik
