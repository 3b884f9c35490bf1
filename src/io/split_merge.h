#pragma once

#include "io/generic_ends.h"

#include <cstdint>
#include <string>

namespace tessik {

/// Cuts each input's text into pieces of `pieceSize` bytes, each a separate output for the
/// filters behind it: the first under the input's own name, then "<name>.001", "<name>.002", …
/// A piece ends as soon as it is full, so an input of an exact multiple ends with an empty piece.
/// Holds across chunks: the byte count and number of the current piece; beginFile resets both.
/// endOfFile is false when any piece of the input could not be written completely.
/// Behind it, a file output keeps the piece that replaces the input aside until the input ends,
/// so the original is replaced last, and only when every piece is written and in place.
class TSplitFiles : public TFilter {
public:
  TSplitFiles(std::unique_ptr<TFilter> next, std::int32_t pieceSize);

  void beginFile() override;
  void openOutput(std::string_view name) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  std::int32_t pieceSize;
  std::int32_t byteCount = 0;
  std::int32_t pieceNumber = 0;
  std::string baseName;
  bool pieceFailed_ = false;
};

/// Joins all inputs of a run into one output named `mergeName`: the filters behind it see one
/// input that begins before beginRun and ends at endRun, so their per-input state runs on from one
/// input into the next. getInputName asked in front of it still answers the current input.
class TMergeFiles : public TGenericOutput {
public:
  TMergeFiles(std::unique_ptr<TFilter> next, std::string mergeName);

  void beginRun() override;
  void setInputName(std::string_view path) override;
  /// Not forwarded: the filters behind see the merged output, not the file read.
  void setInputFile(const TOpenedInput&) override {}
  void beginFile() override;
  void openOutput(std::string_view name) override;
  bool endOfFile(bool interrupted) override;
  void endRun() override;

private:
  std::string mergeName;
};

} // namespace tessik
