#pragma once

// Drives filter chains in tests: one input fed in any chunking, several inputs in one run, and the
// strong check that every way of cutting an input into chunks gives the same bytes and errors.

#include "engine/filter.h"
#include "engine/progress_sink.h"
#include "io/generic_ends.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tessik::testing {

/// Builds the filters under test in front of `tail` and returns the head.
using ChainBuilder = std::function<std::unique_ptr<TFilter>(std::unique_ptr<TFilter> tail)>;

/// What a run produced: the text that reached the tail for each input, and the errors reported.
struct ChainOutput {
  std::vector<std::string> outputs;
  std::vector<std::string> errors;

  /// All inputs' output, one after the other.
  std::string text() const;
  bool operator==(const ChainOutput&) const = default;
};

/// A tail that records the text of each input and the calls it receives (as "beginRun",
/// "setInputName:<path>", "beginFile", "openOutput:<name>", "write:<size>", "endOfFile:<0|1>",
/// "endRun"). `failWritesAfter` makes every write fail once that many bytes have been accepted.
class TRecordingOutput : public TGenericOutput {
public:
  explicit TRecordingOutput(ChainOutput& sinkFor, std::vector<std::string>* calls = nullptr);

  long long failWritesAfter = -1;

  void setInputName(std::string_view path) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginRun() override;
  void endRun() override;
  void beginFile() override;
  void openOutput(std::string_view name) override;

private:
  void record(std::string call);

  ChainOutput& result_;
  std::vector<std::string>* calls_;
  long long accepted_ = 0;
};

/// One input fed as `chunks` (in order) through a fresh chain with a silent sink attached.
ChainOutput runChunks(const ChainBuilder& build, const std::vector<std::string_view>& chunks,
                      std::string_view path = "/data/input.txt");

/// One input fed in one chunk.
ChainOutput runWhole(const ChainBuilder& build, std::string_view input);

/// Several inputs in one run, each fed whole: shows that per-input state is reset.
ChainOutput runInputs(const ChainBuilder& build, const std::vector<std::string>& inputs);

/// The chunkings the harness tries: whole; two pieces cut at every offset (inputs up to
/// `maxTwoPieceLength` bytes); single bytes; and `randomSplits` seeded random chunkings with empty
/// chunks among them.
std::vector<std::vector<std::string_view>>
everySplit(std::string_view input, std::size_t maxTwoPieceLength = 2048, int randomSplits = 24);

/// Runs `input` in every chunking of everySplit and expects the same outputs and errors each time.
/// Returns the result of the whole-input run.
ChainOutput runEverySplit(const ChainBuilder& build, std::string_view input);

/// A builder for no filter at all: the tail alone.
ChainBuilder noFilter();

/// `length` bytes of any value, drawn from `random`.
std::string randomText(std::mt19937& random, std::size_t length);

} // namespace tessik::testing
