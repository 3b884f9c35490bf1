#pragma once

#include "engine/filter.h"
#include "platform/file_system.h"
#include "run/undo_journal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace tessik {

/// What a run keeps of the files it replaces in place.
struct TKeepOriginals {
  /// Non-empty: each original stays beside its result under its name with this added.
  std::string backupSuffix;
  /// Where the originals are recorded for undo; null: not recorded.
  std::shared_ptr<TUndoJournal> journal;
};

/// Sits in front of the file output. For each input whose result replaces it in place, it keeps
/// the original (the backup and the undo journal) once the whole result has passed and before
/// the output puts it in place, and digests the result on its way. A backup never replaces a
/// file: when NAME + suffix is taken it becomes NAME + suffix + ".~N~", N one above the highest
/// there, as cp --backup=numbered names them, and the user is told. When the original cannot be
/// kept, it says so and the output is told the input was interrupted: the original stays.
class TPlacementGuard : public TFilter {
public:
  TPlacementGuard(std::unique_ptr<TFilter> next, TKeepOriginals keep);

  void setInputName(std::string_view path) override;
  void setInputFile(const TOpenedInput& input) override;
  void openOutput(std::string_view name) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  bool replacesInPlace() const;
  bool keepBackup(const std::string& place);
  /// The highest N of the names "`backup`.~N~" in its folder (0 when none).
  int highestBackupNumber(const std::string& backup);

  TKeepOriginals keep_;
  std::string inputName_;
  std::string outputName_;
  std::string realPath_;
  TFileInfo info_;
  std::optional<std::uint64_t> size_; // of the file read, when its input knew it
  bool haveInfo_ = false;
  TContentDigest digest_;
  // Folder -> the names kept with numbers there -> the highest number.
  std::unordered_map<std::string, std::unordered_map<std::string, int>> numberedBackups_;
};

/// Puts a guard in front of the tail of the chain that starts at `head`, when the tail is a file
/// output.
void guardPlacement(TFilter& head, const TKeepOriginals& keep);

} // namespace tessik
