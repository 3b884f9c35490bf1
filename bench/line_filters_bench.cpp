// Line filters: those that hold a whole input (reverse, sort, last lines) and the per-line ones.
// Compare with `tac`, `sort` and `tail` on the same bytes: TESSIK_BENCH_SAMPLES=<folder> makes the
// program write the texts it measures there first (dos100.txt, dos20.txt).

#include "filters/buffered_line_filters.h"
#include "filters/column_filters.h"
#include "filters/include_exclude_lines.h"
#include "filters/line_filters.h"
#include "support/chain_bench.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace tessik::bench {
namespace {

// Times line filters, one per benchmark, with runChain building a fresh chain for each iteration.
// The reversing, sorting, shuffling and last-line filters get text with CR LF ends, the column,
// padding and duplicate filters the mixed text. BM_OnlyShowLinesFoundIn also needs a comparison
// file on disk, which is made from the generated text on first use.
void BM_ReverseLines(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TReverseLines>(std::move(tail)); },
      dosText(100));
}
BENCHMARK(BM_ReverseLines)->Unit(benchmark::kMillisecond);

void BM_SortLines(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TSortLines>(std::move(tail), false, false); },
      dosText(20));
}
BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond);

void BM_SortLinesRemoveDuplicates(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TSortLines>(std::move(tail), false, true); },
      dosText(20));
}
BENCHMARK(BM_SortLinesRemoveDuplicates)->Unit(benchmark::kMillisecond);

void BM_RandomizeLines(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TRandomizeLines>(std::move(tail)); },
      dosText(100));
}
BENCHMARK(BM_RandomizeLines)->Unit(benchmark::kMillisecond);

void BM_LastLines(benchmark::State& state) {
  // Run twice, with Arg(1) and then Arg(0): 1 keeps the last 1000 lines, 0 passes on what comes
  // before them.
  const bool include = state.range(0) != 0;
  runChain(
      state,
      [include](auto tail) {
        return std::make_unique<TIncludeExcludeLinesFromEnd>(std::move(tail), 1000, include);
      },
      dosText(100));
}
BENCHMARK(BM_LastLines)->Arg(1)->Arg(0)->ArgName("include")->Unit(benchmark::kMillisecond);

void BM_RemoveDuplicateLines(benchmark::State& state) {
  runChain(
      state,
      [](auto tail) { return std::make_unique<TRemoveDuplicateLines>(std::move(tail), true, 0); },
      mixedText());
}
BENCHMARK(BM_RemoveDuplicateLines)->Unit(benchmark::kMillisecond);

void BM_RemoveColumns(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TRemoveColumns>(std::move(tail), 1, 5, 10); },
      mixedText());
}
BENCHMARK(BM_RemoveColumns)->Unit(benchmark::kMillisecond);

void BM_PadLines(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TPadLines>(std::move(tail), 80); },
      mixedText());
}
BENCHMARK(BM_PadLines)->Unit(benchmark::kMillisecond);

void BM_ReverseEachLine(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TReverseEachLine>(std::move(tail)); },
      mixedText());
}
BENCHMARK(BM_ReverseEachLine)->Unit(benchmark::kMillisecond);

// A comparison file of 2000 lines, half of them lines of the text; removed when the program ends.
struct TemporaryFile {
  std::string path = "/tmp/tessik-bench-comparison-" + std::to_string(::getpid()) + ".txt";
  ~TemporaryFile() { std::remove(path.c_str()); }
};

const std::string& comparisonFile() {
  // `file` must come before `written`, whose initialiser uses its path. Both are statics, so the
  // file is written once, on the first call, and removed by the destructor at normal program exit.
  static const TemporaryFile file;
  static const bool written = [] {
    std::ofstream out(file.path, std::ios::binary);
    // The generator starts from the same seed for any size, so this 1 MB is the start of the 100
    // MB text that is filtered, and lines taken from it do occur there.
    const std::string& text = dosText(1);
    std::size_t at = 0;
    for (int n = 0; n < 2000 && at < text.size(); ++n) {
      const std::size_t end = text.find('\r', at);
      // `at` moves on by a line on even turns too: n = 0 writes "not in the text 0", n = 1 the
      // text's second line, n = 3 its fourth. The + 2 below steps over the CR LF.
      out << (n % 2 ? text.substr(at, end - at) : "not in the text " + std::to_string(n)) << "\n";
      at = end + 2;
    }
    return true;
  }();
  (void)written;
  return file.path;
}

void BM_OnlyShowLinesFoundIn(benchmark::State& state) {
  const std::string& path = comparisonFile();
  runChain(
      state,
      [&path](auto tail) { return std::make_unique<TOnlyShowLinesFoundIn>(std::move(tail), path); },
      dosText(100));
}
BENCHMARK(BM_OnlyShowLinesFoundIn)->Unit(benchmark::kMillisecond);

// Writes the measured texts for the Unix tools, once, before the benchmarks run.
const bool samplesWritten = [] {
  // Runs during static initialisation, which works because dosText() keeps its texts in a
  // function-local static that is made on first call.
  if (const char* folder = std::getenv("TESSIK_BENCH_SAMPLES")) {
    std::ofstream(std::string(folder) + "/dos100.txt", std::ios::binary) << dosText(100);
    std::ofstream(std::string(folder) + "/dos20.txt", std::ios::binary) << dosText(20);
  }
  return true;
}();

} // namespace
} // namespace tessik::bench
