// The pattern filters over 100 MB of generated text in the file input's chunks. Compare with
// `sed -E` and `grep -E` on the same bytes: bench/compare_text_tools.sh times those tools, and
// bench/whole_program_bench.sh times the whole program against them.

#include "filters/regex_filters.h"
#include "support/chain_bench.h"

namespace tessik::bench {
namespace {

// The expressions the tools are timed with.
constexpr const char* kLiteral = "cat";
constexpr const char* kGroups = "(cat|dog)s? ([a-z]+)";
constexpr const char* kLines = "^(the|a) [a-z]+ [0-9]";

void BM_ReplacePatternLiteral(benchmark::State& state) {
  runChain(
      state,
      [](auto tail) {
        return std::make_unique<TReplacePattern>(std::move(tail), kLiteral, "dog",
                                                 TPatternOptions{});
      },
      mixedText());
}
BENCHMARK(BM_ReplacePatternLiteral)->Unit(benchmark::kMillisecond);

void BM_ReplacePatternGroups(benchmark::State& state) {
  runChain(
      state,
      [](auto tail) {
        return std::make_unique<TReplacePattern>(std::move(tail), kGroups, "\\2 \\1",
                                                 TPatternOptions{});
      },
      mixedText());
}
BENCHMARK(BM_ReplacePatternGroups)->Unit(benchmark::kMillisecond);

void BM_OnlyShowLinesMatching(benchmark::State& state) {
  runChain(
      state,
      [](auto tail) {
        return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), kLines, TPatternOptions{});
      },
      mixedText());
}
BENCHMARK(BM_OnlyShowLinesMatching)->Unit(benchmark::kMillisecond);

void BM_RemoveLinesMatching(benchmark::State& state) {
  runChain(
      state,
      [](auto tail) {
        return std::make_unique<TRemoveLinesMatching>(std::move(tail), kLines, TPatternOptions{});
      },
      mixedText());
}
BENCHMARK(BM_RemoveLinesMatching)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessik::bench
