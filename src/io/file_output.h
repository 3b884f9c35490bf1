#pragma once

#include "io/generic_ends.h"
#include "platform/file_system.h"

#include <string>

namespace tessik {

/// The tail of a chain that writes files. For each input it writes the converted text into a new
/// temporary file "TSK….TMP" in the input's folder and at endOfFile puts it in place in one
/// atomic rename: over the original, or under the name that test mode (".tSk" appended), a new
/// extension or a new folder give. The result keeps the original's permission bits (and owner and
/// group where allowed) and, with retainDate, its modification time. When the input is a symbolic
/// link, the file it points to is replaced and the link stays.
///
/// The original is never touched unless its whole conversion was written: after a failed write
/// (disk full, quota, size limit) or an interrupted input the temporary file is removed, the
/// failure is reported naming the file and the system's reason, and endOfFile returns false.
/// Split pieces (output names "<input>.NNN") with a changed extension are named "<new name>.NNN".
class TFileOutput : public TGenericOutput {
public:
  TFileOutput(std::unique_ptr<TFilter> next, bool testMode, bool retainDate, bool changeExtension,
              std::string_view newExtension, bool changeBaseDir, std::string_view newBaseDir);

  void openOutput(std::string_view name) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void endRun() override;

  /// The name the result of output `name` gets (before symbolic links are followed).
  std::string targetName(std::string_view name) const;

private:
  void reportWriteFailure(const std::string& target, int error);

  TTempFile tempFile;
  std::string outputName;
  bool testMode;
  bool retainDate;
  bool changeExtension;
  std::string newExtension;
  bool changeBaseDir;
  std::string newBaseDir;

  bool writeFailed_ = false;
  bool haveInputInfo_ = false;
  TFileInfo inputInfo_;
};

} // namespace tessik
