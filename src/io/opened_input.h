#pragma once

#include "io/placement_batch.h"
#include "platform/file_stamp.h"
#include "platform/file_system.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessik {

/// Takes a finished input's results to be put in place later, together with others'.
class TDeferredPlacements {
public:
  virtual ~TDeferredPlacements() = default;
  virtual void placeLater(TPendingPlacement placement) = 0;
};

/// What the file input found when it opened the current input, handed down the chain through
/// setInputFile so that no later step examines the path again.
struct TOpenedInput {
  TFileInfo info;       ///< the attributes and identity of the file read
  std::string realPath; ///< the file that the input's path names when it is a link, else empty
  /// Where results may be left to be put in place with others'; null: each at once.
  TDeferredPlacements* placements = nullptr;
  /// The stamp of the file read, taken from its descriptor once it was locked.
  std::optional<TFileStamp> stamp;
  /// The file's place among the run's files, counted from 0: what is shown of it comes in
  /// this order, whichever chain converts it.
  std::size_t index = 0;
  /// The input file, open for reading until just before endOfFile, or -1; a filter that reads it
  /// again (at offsets: the input end reads it in order) takes a copy of its own.
  int descriptor = -1;
  /// The start of the file, as the input end read it before the chain heard of the input (to
  /// detect its text format), valid until endOfFile; `startIsWhole` when it is the whole file.
  std::string_view start;
  bool startIsWhole = false;
};

} // namespace tessik
