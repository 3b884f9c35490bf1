#pragma once

#include "io/generic_ends.h"
#include "io/opened_input.h"
#include "platform/file_stamp.h"
#include "platform/file_system.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessik {

/// Where and how a file output puts each result.
struct TFileOutputOptions {
  bool testMode = false;   ///< the result goes beside the input as "NAME.tSk"
  bool retainDate = false; ///< the result keeps the input's modification time
  bool changeExtension = false;
  std::string newExtension; ///< with changeExtension; a leading '.' is added when it has none
  bool changeBaseDir = false;
  std::string newBaseDir; ///< with changeBaseDir: the folder the results go to
};

/// The text that reports a result that could not be written or put in place.
std::string writeFailureText(const std::string& target, int error);

/// The tail of a chain that writes files. For each input it writes the converted text into a new
/// temporary file in the input's folder (with no name until it is complete, where the file system
/// allows; "TSK….TMP" elsewhere) and at endOfFile puts it in place in one atomic rename: over the
/// original, or under the name that test mode (".tSk" appended), a new extension or a new folder
/// give. The result keeps the original's permission bits (and owner and group where allowed) and,
/// with retainDate, its modification time. When the input is a symbolic link, the file it points to
/// is replaced and the link stays.
///
/// The original is never touched unless its whole conversion was written: after a failed write
/// (disk full, quota, size limit) or an interrupted input the temporary file is removed, the
/// failure is reported naming the file and the system's reason, and endOfFile returns false. An
/// interrupted input is never put in place, in test mode neither, so an earlier complete
/// "NAME.tSk" stays. When the input is no longer the file that was read (replaced, truncated,
/// rewritten or deleted meanwhile: another device, inode, size or modification time), the result
/// is removed and "<path> changed while it was converted; left as it is" is reported.
/// Split pieces (output names "<input>.NNN") with a changed extension are named "<new name>.NNN".
///
/// Behind a split, the piece that would replace its own input is kept aside, written but not
/// renamed, until the split ends the input with endPieces: the original is replaced only
/// when every other piece is in place, and stays whole when any piece fails or the input is
/// interrupted. Once a piece has failed, the input's later pieces are neither written nor placed.
///
/// Within a run a result never replaces another result of the run, nor a file the run is still to
/// read: it is reported ("Cannot write file <target>: <other input> of this run goes there too")
/// and not placed, and the run goes on.
///
/// When the file input hands over the opened input (setInputFile), its attributes and link are
/// taken from there, and a complete result may be left to the input's deferred placements, which
/// put it in place together with other inputs' results.
class TFileOutput : public TGenericOutput {
public:
  TFileOutput(std::unique_ptr<TFilter> next, const TFileOutputOptions& options);

  void setInputName(std::string_view path) override;
  void setInputFile(const TOpenedInput& input) override;
  void openOutput(std::string_view name) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void endRun() override;

  /// The name the result of output `name` gets (before symbolic links are followed).
  std::string targetName(std::string_view name) const;

  /// From a split as each input begins: its pieces follow, the first under the input's name.
  void beginPieces() override;
  /// From the split as the input ends: puts the held piece in place over the input when
  /// `complete`, otherwise removes it. False when it could not be put in place (reported).
  bool endPieces(bool complete) override;

  /// From the input end before the run: the files it is to read, in order.
  void expectInputs(const std::vector<std::string>& files) override;
  /// From the input end as it comes to each of those files (read or skipped).
  void inputReached(const std::string& path) override;
  /// True when no result of `files` can land on one of them or on another's result, so that
  /// they may be converted in any order.
  bool resultsApart(const std::vector<std::string>& files) override;
  void getTargetName(std::string_view name, std::string& target) override {
    target = targetName(name);
  }
  bool writesFiles() override { return true; }

private:
  /// Takes `place` for the current input's result; false (reported) when another input of the
  /// run has a result there or is still to be read from there.
  bool claimPlace(const std::string& target, const std::string& place);
  void reportWriteFailure(const std::string& target, int error);
  // Behind a split: the input can no longer be complete, so its held piece goes.
  void failInput();
  bool replacesInput(const std::string& place) const;
  // True (and reported) when the input is no longer the file that was read.
  bool inputChanged();
  void reportInputChanged();
  /// Puts `file` at `place`; false (reported) when it cannot be, or when it would replace the
  /// input (`overInput`) after another program changed it.
  bool putResult(TTempFile& file, const std::string& target, const std::string& place,
                 bool overInput);
  void takeInputStamp();

  std::unique_ptr<TTempFile> tempFile = std::make_unique<TTempFile>();
  std::string outputName;
  bool testMode;
  bool retainDate;
  bool changeExtension;
  std::string newExtension;
  bool changeBaseDir;
  std::string newBaseDir;

  std::optional<TFileStamp> inputStamp_; // the input as it was when its reading began
  bool stampPending_ = false;            // to be taken from the name before the first output
  bool writeFailed_ = false;
  bool haveInputInfo_ = false;
  TFileInfo inputInfo_;
  bool opened_ = false;                     // the input end handed over the opened input
  std::string inputRealPath_;               // the file the input names, when it is a link
  TDeferredPlacements* deferred_ = nullptr; // where complete results go, or null: at once

  bool holding_ = false;                // the current input's pieces come from a split
  bool inputFailed_ = false;            // a piece of the current (split) input failed
  std::unique_ptr<TTempFile> heldFile_; // the piece that replaces the input, not yet in place
  std::string heldTarget_;              // the name reported for it
  std::string heldPlace_;               // where it goes (links followed)

  // Keyed by where a name lands (see placeKey): the inputs not yet reached, and the input whose
  // result was put at each place in this run.
  std::unordered_map<std::string, std::string> inputsToRead_;
  std::unordered_map<std::string, std::string> resultsPlaced_;
  std::unordered_map<std::string, std::string> folderKeys_; // folder as named -> resolved

  std::string placeKey(const std::string& path);
  std::string keyOfPlace(const std::string& place); // `place`: links already followed
};

} // namespace tessik
