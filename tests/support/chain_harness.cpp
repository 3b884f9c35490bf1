/*
 * Feeds text through a filter chain and records what reaches its end, so that tests can compare
 * one run with another. The run functions all lead to runAll, which builds the chain around a
 * TRecordingOutput, makes the calls of a run in order and returns a ChainOutput. The recording
 * tail writes into that result by reference, so the result must outlive the chain. runEverySplit
 * compares the whole-input run with the chunkings from everySplit and stops at the first
 * difference.
 */
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik::testing {

std::string ChainOutput::text() const {
  std::string all;
  for (const std::string& output : outputs)
    all += output;
  return all;
}

TRecordingOutput::TRecordingOutput(ChainOutput& sinkFor, std::vector<std::string>* calls)
    : result_(sinkFor), calls_(calls) {}

void TRecordingOutput::record(std::string call) {
  if (calls_)
    calls_->push_back(std::move(call));
}

void TRecordingOutput::setInputName(std::string_view path) {
  record("setInputName:" + std::string(path));
  TGenericOutput::setInputName(path);
}

bool TRecordingOutput::write(std::string_view chunk) {
  record("write:" + std::to_string(chunk.size()));
  // A negative limit switches failing off. A write that would pass the limit is refused whole and
  // not counted: with a limit of 10 and 8 bytes accepted, 3 more fail, but a later write of 2
  // succeeds.
  if (failWritesAfter >= 0 && accepted_ + static_cast<long long>(chunk.size()) > failWritesAfter)
    return false;
  accepted_ += static_cast<long long>(chunk.size());
  // Text that arrives before any beginFile starts the first entry, because back() on an empty
  // vector is undefined.
  if (result_.outputs.empty())
    result_.outputs.emplace_back();
  result_.outputs.back() += chunk;
  return true;
}

bool TRecordingOutput::endOfFile(bool interrupted) {
  record(std::string("endOfFile:") + (interrupted ? "1" : "0"));
  return true;
}

void TRecordingOutput::beginRun() {
  record("beginRun");
}

void TRecordingOutput::endRun() {
  record("endRun");
}

void TRecordingOutput::beginFile() {
  record("beginFile");
  // The entry is added before any text comes, so an input that produces nothing still shows as an
  // empty string.
  result_.outputs.emplace_back();
}

void TRecordingOutput::openOutput(std::string_view name) {
  record("openOutput:" + std::string(name));
}

namespace {

// Runs the calls of one run over `inputs`, each a list of chunks.
ChainOutput runAll(const ChainBuilder& build,
                   const std::vector<std::vector<std::string_view>>& inputs,
                   std::string_view path) {
  // The result and the sink are declared before the head, so both are still alive when the chain
  // is destroyed, also when an exception ends the run.
  ChainOutput result;
  TSilentProgressSink sink;
  std::unique_ptr<TFilter> head = build(std::make_unique<TRecordingOutput>(result));
  head->attachProgress(&sink);
  head->beginRun();
  for (const auto& chunks : inputs) {
    head->setInputName(path);
    head->beginFile();
    head->openOutput(path);
    for (std::string_view chunk : chunks)
      head->write(chunk);
    // An input without chunks, such as the single-byte split of an empty text, still gets one
    // empty write.
    if (chunks.empty())
      head->write({});
    head->endOfFile(false);
  }
  head->endRun();
  // The chain is destroyed before the errors are copied, so errors reported during its destruction
  // count too.
  head.reset();
  result.errors = sink.errors;
  return result;
}

std::string describe(const std::vector<std::string_view>& chunks) {
  std::string text = "chunk sizes:";
  for (std::string_view chunk : chunks) {
    text += ' ';
    text += std::to_string(chunk.size());
  }
  return text;
}

} // namespace

ChainOutput runChunks(const ChainBuilder& build, const std::vector<std::string_view>& chunks,
                      std::string_view path) {
  return runAll(build, {chunks}, path);
}

ChainOutput runWhole(const ChainBuilder& build, std::string_view input) {
  return runChunks(build, {input});
}

ChainOutput runInputs(const ChainBuilder& build, const std::vector<std::string>& inputs) {
  // These are views into `inputs`, not copies; they stay valid because the run is over before this
  // function returns.
  std::vector<std::vector<std::string_view>> all;
  for (const std::string& input : inputs)
    all.push_back({input});
  return runAll(build, all, "/data/input.txt");
}

// The chunks are views into `input`, which must outlive the returned list. With the defaults, 3
// bytes give 30 chunkings: 1 whole, 4 in two pieces (cuts 0 to 3), 1 of single bytes and 24 random
// ones.
std::vector<std::vector<std::string_view>>
everySplit(std::string_view input, std::size_t maxTwoPieceLength, int randomSplits) {
  std::vector<std::vector<std::string_view>> splits;
  splits.push_back({input});
  if (input.size() <= maxTwoPieceLength)
    for (std::size_t cut = 0; cut <= input.size(); ++cut)
      splits.push_back({input.substr(0, cut), input.substr(cut)});
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < input.size(); ++i)
    bytes.push_back(input.substr(i, 1));
  splits.push_back(bytes);
  // The fixed seed gives the same chunkings each time, so a failure can be repeated.
  std::mt19937 random(20261222);
  for (int n = 0; n < randomSplits; ++n) {
    std::vector<std::string_view> chunks;
    const std::size_t largest = 1 + random() % 64;
    std::size_t at = 0;
    while (at < input.size()) {
      // The size runs from 0 to `largest`; a 0 adds an empty chunk and leaves `at` where it is.
      const std::size_t size = std::min(input.size() - at, random() % (largest + 1));
      chunks.push_back(input.substr(at, size));
      at += size;
    }
    chunks.push_back({});
    splits.push_back(chunks);
  }
  return splits;
}

ChainOutput runEverySplit(const ChainBuilder& build, std::string_view input) {
  const ChainOutput whole = runWhole(build, input);
  for (const auto& chunks : everySplit(input)) {
    const ChainOutput split = runChunks(build, chunks);
    // This compares errors as well as outputs, but the message prints only the joined text. If
    // both texts look the same, the difference is in the errors or in how the text is divided
    // among the outputs.
    if (split != whole) {
      ADD_FAILURE() << "output differs when the input is cut into " << describe(chunks)
                    << "\n whole: " << ::testing::PrintToString(whole.text())
                    << "\n split: " << ::testing::PrintToString(split.text());
      break;
    }
  }
  return whole;
}

ChainBuilder noFilter() {
  return [](std::unique_ptr<TFilter> tail) { return tail; };
}

std::string randomText(std::mt19937& random, std::size_t length) {
  std::string text(length, '\0');
  for (char& c : text)
    c = static_cast<char>(random() % 256);
  return text;
}

} // namespace tessik::testing
