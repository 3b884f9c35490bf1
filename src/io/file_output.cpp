#include "io/file_output.h"

#include "io/path_routines.h"
#include "io/placement_batch.h"
#include "platform/file_stamp.h"
#include "platform/path.h"

#include <sys/stat.h>

namespace tessik {

namespace {

constexpr std::size_t kMaxExtension = 255;
constexpr std::string_view kTestSuffix = ".tSk";

// The ".NNN" that a split appends to the input's name for its second and later pieces.
bool isPieceSuffix(std::string_view text) {
  if (text.size() < 4 || text[0] != '.')
    return false;
  for (char c : text.substr(1))
    if (c < '0' || c > '9')
      return false;
  return true;
}

// Where a result for `target` goes: when the target is a symbolic link, the file it points to,
// so the link stays a link.
std::string followLink(const std::string& target) {
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::string real = resolvedPath(target);
    if (!real.empty())
      return real;
  }
  return target;
}

} // namespace

TFileOutput::TFileOutput(std::unique_ptr<TFilter> next, const TFileOutputOptions& options)
    : TGenericOutput(std::move(next)), testMode(options.testMode), retainDate(options.retainDate),
      changeExtension(options.changeExtension),
      newExtension(options.newExtension.substr(0, kMaxExtension)),
      changeBaseDir(options.changeBaseDir), newBaseDir(withTrailingSlash(options.newBaseDir)) {
  if (this->newExtension.find('.') == std::string::npos)
    this->newExtension.insert(0, 1, '.');
}

std::string TFileOutput::targetName(std::string_view name) const {
  std::string target(name);
  std::string pieceSuffix;
  if (changeExtension && name.size() > inputName.size() && name.starts_with(inputName) &&
      isPieceSuffix(name.substr(inputName.size()))) {
    // Each piece keeps its number behind the new name, or all pieces would get one name.
    pieceSuffix = name.substr(inputName.size());
    target = inputName;
  }
  if (changeExtension) {
    const std::size_t nameStart = extractFilePath(target).size();
    const std::size_t dot = target.rfind('.');
    // A leading dot names a hidden file; it does not start an extension.
    if (dot != std::string::npos && dot > nameStart)
      target.replace(dot, std::string::npos, newExtension);
    else
      target += newExtension;
  }
  target += pieceSuffix;
  if (changeBaseDir)
    target = newBaseDir + std::string(extractFileName(target));
  if (testMode)
    target += kTestSuffix;
  return target;
}

void TFileOutput::setInputName(std::string_view path) {
  // Whatever is still held belongs to an input that never ended; the original stays.
  endPieces(false);
  opened_ = false;
  deferred_ = nullptr;
  TGenericOutput::setInputName(path);
  // The input is open by now; a file input hands over its stamp next, other inputs have it
  // taken from the name before the first output.
  inputStamp_.reset();
  stampPending_ = true;
}

void TFileOutput::takeInputStamp() {
  if (!stampPending_)
    return;
  stampPending_ = false;
  inputStamp_ = TFileStamp::of(inputName);
}

bool TFileOutput::inputChanged() {
  takeInputStamp();
  if (!inputStamp_ || TFileStamp::of(inputName) == inputStamp_)
    return false;
  reportInputChanged();
  return true;
}

void TFileOutput::reportInputChanged() {
  reportError(inputName + " changed while it was converted; left as it is");
}

void TFileOutput::setInputFile(const TOpenedInput& input) {
  opened_ = true;
  inputInfo_ = input.info;
  inputRealPath_ = input.realPath;
  deferred_ = input.placements;
  if (input.stamp) {
    inputStamp_ = input.stamp;
    stampPending_ = false;
  }
  TGenericOutput::setInputFile(input);
}

void TFileOutput::openOutput(std::string_view name) {
  // A temporary file still open belongs to an input that never ended; it is not a result.
  tempFile->discard();
  takeInputStamp();
  outputName = name;
  writeFailed_ = false;
  if (opened_) {
    haveInputInfo_ = !inputInfo_.isFolder;
  } else {
    haveInputInfo_ = fileInfo(inputName, inputInfo_) && !inputInfo_.isFolder;
    inputRealPath_ = resolvedPath(inputName);
    if (inputRealPath_ == absolutePath(inputName))
      inputRealPath_.clear();
  }
  // Beside the file itself when the input is a link, so the final rename stays in one folder.
  const std::string folder = folderOf(inputRealPath_.empty() ? inputName : inputRealPath_);
  try {
    tempFile->create(folder);
  } catch (const TFileError&) {
    // The file the user asked for, rather than a temporary name they never gave.
    throw TFileError("Cannot write " + targetName(name) + ": cannot create a file in " + folder +
                     ": " + systemReason(tempFile->error()));
  }
  TGenericOutput::openOutput(name);
}

bool TFileOutput::write(std::string_view chunk) {
  takeInputStamp();
  if (!tempFile->isOpen() || writeFailed_ || inputFailed_)
    return false;
  if (!tempFile->write(chunk)) {
    writeFailed_ = true;
    failInput();
    reportWriteFailure(targetName(outputName), tempFile->error());
    return false;
  }
  TGenericOutput::write(chunk);
  return true;
}

bool TFileOutput::endOfFile(bool interrupted) {
  bool complete = false;
  if (!tempFile->isOpen() || writeFailed_ || inputFailed_) {
    tempFile->discard();
  } else if (interrupted) {
    // An interrupted conversion is incomplete: the original stays, and so does an earlier
    // complete result in test mode; nothing is left behind.
    tempFile->discard();
    failInput();
    complete = true;
  } else if (!(deferred_ && !holding_) && inputChanged()) {
    // (A result placed later with others is checked just before its rename.)
    // Another program saved the file meanwhile: its version wins over a conversion of the old.
    tempFile->discard();
    failInput();
  } else {
    const std::string target = targetName(outputName);
    // The input itself was examined when it was opened: no need to look at its path again.
    const std::string place = opened_ && target == inputName
                                  ? (inputRealPath_.empty() ? target : inputRealPath_)
                                  : followLink(target);
    if (!claimPlace(target, place)) {
      tempFile->discard();
      failInput();
    } else if (holding_ && !testMode && !heldFile_ && replacesInput(place)) {
      heldFile_ = std::move(tempFile);
      tempFile = std::make_unique<TTempFile>();
      heldTarget_ = target;
      heldPlace_ = place;
      complete = true;
    } else if (deferred_ && !holding_) {
      tempFile->startWriteback();
      TPendingPlacement pending{std::move(tempFile), place, std::nullopt, retainDate, target, {},
                                std::nullopt};
      if (haveInputInfo_)
        pending.like = inputInfo_;
      TPlacementBatch::prepare(pending);
      pending.inputName = inputName;
      takeInputStamp();
      pending.inputStamp = inputStamp_;
      pending.overInput = target == inputName;
      deferred_->placeLater(std::move(pending));
      tempFile = std::make_unique<TTempFile>();
      complete = true;
    } else if (putResult(*tempFile, target, place, target == inputName)) {
      complete = true;
    } else {
      failInput();
    }
  }
  const bool forwarded = TGenericOutput::endOfFile(interrupted);
  return complete && forwarded;
}

void TFileOutput::beginPieces() {
  endPieces(false);
  holding_ = true;
}

bool TFileOutput::endPieces(bool complete) {
  holding_ = false;
  inputFailed_ = false;
  if (!heldFile_)
    return true;
  const std::unique_ptr<TTempFile> held = std::move(heldFile_);
  if (!complete) {
    held->discard();
    return true;
  }
  if (inputChanged()) {
    held->discard();
    return false;
  }
  return putResult(*held, heldTarget_, heldPlace_, true);
}

bool TFileOutput::putResult(TTempFile& file, const std::string& target, const std::string& place,
                            bool overInput) {
  const TFileInfo* like = haveInputInfo_ ? &inputInfo_ : nullptr;
  takeInputStamp();
  if (overInput && inputStamp_) {
    if (!file.flush()) {
      reportWriteFailure(target, file.error());
      return false;
    }
    switch (file.replaceUnchanged(place, *inputStamp_, like, retainDate)) {
    case TTempFile::Replacement::Replaced:
      return true;
    case TTempFile::Replacement::TargetChanged:
      reportInputChanged();
      return false;
    case TTempFile::Replacement::Failed:
      break;
    }
  } else if (file.putInPlace(place, like, retainDate)) {
    return true;
  }
  reportWriteFailure(target, file.error());
  return false;
}

void TFileOutput::failInput() {
  if (!holding_)
    return;
  inputFailed_ = true;
  if (heldFile_)
    heldFile_->discard();
}

bool TFileOutput::replacesInput(const std::string& place) const {
  const std::string input = fileIdentity(inputName);
  return !input.empty() && fileIdentity(place) == input;
}

std::string TFileOutput::placeKey(const std::string& path) {
  // Where a name lands, one text however the name is written: the folder with its links
  // resolved, then the name (itself followed when it is a link, as a result is placed).
  return keyOfPlace(followLink(path));
}

std::string TFileOutput::keyOfPlace(const std::string& place) {
  // A run's files share few folders: each is resolved once.
  const std::string folderPath = folderOf(place);
  auto known = folderKeys_.find(folderPath);
  if (known == folderKeys_.end()) {
    std::string folder = resolvedPath(folderPath);
    if (!folder.empty() && folder.back() != '/')
      folder += '/';
    known = folderKeys_.emplace(folderPath, std::move(folder)).first;
  }
  if (known->second.empty())
    return absolutePath(place);
  return known->second + std::string(extractFileName(place));
}

bool TFileOutput::resultsApart(const std::vector<std::string>& files) {
  // In place each result lands on its own input, which no other input names.
  if (!testMode && !changeExtension && !changeBaseDir)
    return true;
  std::unordered_set<std::string> inputs, results;
  for (const std::string& file : files)
    inputs.insert(placeKey(file));
  for (const std::string& file : files) {
    const std::string key = placeKey(targetName(file));
    if (inputs.contains(key) || !results.insert(key).second)
      return false;
  }
  return true;
}

void TFileOutput::expectInputs(const std::vector<std::string>& files) {
  inputsToRead_.clear();
  resultsPlaced_.clear();
  folderKeys_.clear();
  for (const std::string& file : files)
    inputsToRead_.emplace(placeKey(file), file);
}

void TFileOutput::inputReached(const std::string& path) {
  if (!inputsToRead_.empty())
    inputsToRead_.erase(placeKey(path));
}

bool TFileOutput::claimPlace(const std::string& target, const std::string& place) {
  // The place is where the target's link leads already.
  const std::string key = keyOfPlace(place);
  const std::string* other = nullptr;
  if (const auto result = resultsPlaced_.find(key);
      result != resultsPlaced_.end() && result->second != inputName)
    other = &result->second;
  else if (const auto input = inputsToRead_.find(key); input != inputsToRead_.end())
    other = &input->second;
  if (other) {
    reportError("Cannot write file " + target + ": " + *other + " of this run goes there too");
    return false;
  }
  resultsPlaced_.insert_or_assign(key, inputName);
  return true;
}

void TFileOutput::endRun() {
  tempFile->discard();
  endPieces(false);
  TGenericOutput::endRun();
}

void TFileOutput::reportWriteFailure(const std::string& target, int error) {
  reportError(writeFailureText(target, error));
}

std::string writeFailureText(const std::string& target, int error) {
  return "Cannot write file " + target + ": " + systemReason(error);
}

} // namespace tessik
