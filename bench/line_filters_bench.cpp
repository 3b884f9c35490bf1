// Line filters: those that hold a whole input (reverse, sort, last lines) and the per-line ones.
// Compare with `tac`, `sort` and `tail` on the same bytes: TESSIK_BENCH_SAMPLES=<folder> makes the
// program write the texts it measures there first (dos100.txt, dos20.txt).

#include "filters/buffered_line_filters.h"
#include "filters/column_filters.h"
#include "filters/line_filters.h"
#include "support/chain_bench.h"

#include <cstdlib>
#include <fstream>

namespace tessik::bench {
namespace {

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

// Writes the measured texts for the Unix tools, once, before the benchmarks run.
const bool samplesWritten = [] {
  if (const char* folder = std::getenv("TESSIK_BENCH_SAMPLES")) {
    std::ofstream(std::string(folder) + "/dos100.txt", std::ios::binary) << dosText(100);
    std::ofstream(std::string(folder) + "/dos20.txt", std::ios::binary) << dosText(20);
  }
  return true;
}();

} // namespace
} // namespace tessik::bench
