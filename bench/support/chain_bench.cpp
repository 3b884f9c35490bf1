/*
 * Generates the benchmark texts and drives a chain over them in a fixed order: beginRun, input
 * name, beginFile, openOutput, the chunks, endOfFile, endRun. A text is generated once per size
 * and kind and then kept. Each iteration builds a new chain, and its heap allocations are counted
 * after a warm-up, so that buffers growing to their working size do not show in the counter.
 */
#include "support/chain_bench.h"

#include "engine/chunk_size.h"
#include "support/alloc_counter.h"

#include <map>
#include <random>

namespace tessik::bench {

namespace {

constexpr std::size_t kWarmUpChunks = 64;

// Discards what it receives, but keeps the compiler from dropping the work.
class TDiscardOutput : public TFilter {
public:
  bool write(std::string_view chunk) override {
    benchmark::DoNotOptimize(chunk.data());
    bytes += chunk.size();
    return true;
  }
  std::size_t bytes = 0;
};

std::string generate(std::size_t size, bool dosOnly) {
  static const char* const words[] = {"the", "cat", "sat",     "on",    "a",       "Mat",
                                      "and", "DOG", "barked",  "at",    "sixteen", "birds",
                                      "in",  "42",  "gardens", "under", "Tessik",  "clouds"};
  // The fixed seed, with % in place of a standard distribution, gives the same bytes with any
  // standard library, since the standard lays down the sequence of mt19937.
  std::mt19937 random(1);
  std::string text;
  text.reserve(size + 64);
  while (text.size() < size) {
    const int wordsInLine = 4 + static_cast<int>(random() % 12);
    if (random() % 8 == 0)
      text += '\t';
    for (int w = 0; w < wordsInLine; ++w) {
      text += words[random() % std::size(words)];
      switch (random() % 16) {
      case 0:
        text += ", ";
        break;
      case 1:
        text += ".  ";
        break;
      case 2:
        text += "\t";
        break;
      default:
        text += ' ';
        break;
      }
    }
    if (dosOnly) {
      text += "\r\n";
    } else {
      switch (random() % 8) {
      case 0:
        text += "\r";
        break;
      case 1:
      case 2:
        text += "\n";
        break;
      default:
        text += "\r\n";
        break;
      }
    }
  }
  // The loop stops after a whole line, so this cut can leave the last line unfinished or split its
  // CR LF.
  text.resize(size);
  return text;
}

const std::string& cached(std::size_t megabytes, bool dosOnly) {
  static std::map<std::pair<std::size_t, bool>, std::string> texts;
  // A map does not move its elements when others are added, so references handed out earlier stay
  // valid.
  auto [it, inserted] = texts.try_emplace({megabytes, dosOnly});
  if (inserted)
    it->second = generate(megabytes << 20, dosOnly);
  return it->second;
}

} // namespace

const std::string& mixedText(std::size_t megabytes) {
  return cached(megabytes, false);
}

const std::string& dosText(std::size_t megabytes) {
  return cached(megabytes, true);
}

void runChain(benchmark::State& state, const ChainBuilder& build, std::string_view text) {
  std::uint64_t steadyAllocations = 0;
  std::uint64_t steadyChunks = 0;
  for (auto _ : state) {
    auto discard = std::make_unique<TDiscardOutput>();
    std::unique_ptr<TFilter> head = build(std::move(discard));
    head->beginRun();
    head->setInputName("/bench/input.txt");
    head->beginFile();
    head->openOutput("/bench/input.txt");
    std::size_t chunks = 0;
    std::uint64_t before = 0;
    for (std::size_t at = 0; at < text.size(); at += kChunkSize, ++chunks) {
      if (chunks == kWarmUpChunks)
        before = allocationCount();
      head->write(text.substr(at, kChunkSize));
    }
    // 100 MB makes 6400 chunks of 16384 bytes, of which 6336 count. A text of 64 chunks or fewer
    // adds nothing here, and the counter reports 0.
    if (chunks > kWarmUpChunks) {
      steadyAllocations += allocationCount() - before;
      steadyChunks += chunks - kWarmUpChunks;
    }
    head->endOfFile(false);
    head->endRun();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["allocs/chunk"] =
      steadyChunks ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyChunks) : 0;
}

} // namespace tessik::bench
