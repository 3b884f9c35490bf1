#include "io/split_merge.h"

#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>

namespace tessik {

TSplitFiles::TSplitFiles(std::unique_ptr<TFilter> next, std::int32_t pieceSize)
    : TFilter(std::move(next)), pieceSize(std::max<std::int32_t>(pieceSize, 1)) {}

void TSplitFiles::beginFile() {
  byteCount = 0;
  pieceNumber = 0;
  pieceFailed_ = false;
  TFilter::beginPieces();
  TFilter::beginFile();
}

void TSplitFiles::openOutput(std::string_view name) {
  baseName = name;
  TFilter::openOutput(name);
}

bool TSplitFiles::write(std::string_view chunk) {
  // With pieceSize 10, byteCount 4 and a 17-byte chunk, 6 bytes fill the first piece, 10 fill
  // ".001" and 1 starts ".002". The constructor keeps the size at 1 or more, since a take of 0
  // would never end this loop.
  while (static_cast<std::int64_t>(chunk.size()) >= pieceSize - byteCount) {
    const auto take = static_cast<std::size_t>(pieceSize - byteCount);
    if (!writeNext(chunk.substr(0, take)))
      pieceFailed_ = true;
    chunk.remove_prefix(take);
    if (!TFilter::endOfFile(false))
      pieceFailed_ = true;
    byteCount = 0;
    // The base call, since this class's own beginFile would reset pieceNumber and pieceFailed_.
    TFilter::beginFile();
    ++pieceNumber;
    char number[16];
    std::snprintf(number, sizeof number, ".%3.3d", pieceNumber);
    TFilter::openOutput(baseName + number);
  }
  byteCount += static_cast<std::int32_t>(chunk.size());
  return writeNext(chunk);
}

bool TSplitFiles::endOfFile(bool interrupted) {
  const bool lastPiece = TFilter::endOfFile(interrupted);
  const bool written = lastPiece && !pieceFailed_;
  const bool placed = TFilter::endPieces(written && !interrupted);
  return written && placed;
}

TMergeFiles::TMergeFiles(std::unique_ptr<TFilter> next, std::string mergeName)
    : TGenericOutput(std::move(next)), mergeName(std::move(mergeName)) {}

void TMergeFiles::beginRun() {
  setInputName(mergeName);
  if (nextFilter) {
    nextFilter->beginFile();
    try {
      nextFilter->openOutput(mergeName);
    } catch (const TFileError& error) {
      // The run still goes on; every write then fails and no input counts as processed.
      reportError(error.what());
    }
  }
  TGenericOutput::beginRun();
}

void TMergeFiles::setInputName(std::string_view path) {
  // Behind the merger the name stays mergeName; only inputName follows the current input.
  if (nextFilter)
    nextFilter->setInputName(mergeName);
  inputName = path;
}

void TMergeFiles::beginFile() {}

void TMergeFiles::openOutput(std::string_view) {}

bool TMergeFiles::endOfFile(bool) {
  return true;
}

void TMergeFiles::endRun() {
  if (nextFilter)
    nextFilter->endOfFile(false);
  TGenericOutput::endRun();
}

} // namespace tessik
