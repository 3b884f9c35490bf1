// Text filters over 100 MB of generated text in the file input's chunks.
//
// With TESSIK_WRITE_TEXTS=<folder> set, the benchmark BM_WriteTexts also writes the generated
// texts to <folder>/mixed.txt and <folder>/dos.txt, so Unix tools can be timed on the same bytes.

#include "filters/case_conversion.h"
#include "filters/eol_conversion.h"
#include "filters/search_and_replace.h"
#include "filters/tab_filters.h"
#include "filters/word_wrap.h"
#include "support/chain_bench.h"

#include <cstdlib>
#include <fstream>

namespace tessik::bench {
namespace {

template <class Filter, class... Args> ChainBuilder chainOf(Args... args) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<Filter>(std::move(tail), args...);
  };
}

void BM_DosToUnix(benchmark::State& state) {
  runChain(state, chainOf<TFromDOSConversion>(std::string("\n"), false), dosText());
}
BENCHMARK(BM_DosToUnix)->Unit(benchmark::kMillisecond);

void BM_AutoToDos(benchmark::State& state) {
  runChain(state, chainOf<TAutoConversion>(std::string("\r\n")), mixedText());
}
BENCHMARK(BM_AutoToDos)->Unit(benchmark::kMillisecond);

void BM_UpperCase(benchmark::State& state) {
  runChain(state, chainOf<TConvertToUpperCase>(), mixedText());
}
BENCHMARK(BM_UpperCase)->Unit(benchmark::kMillisecond);

void BM_TitleCase(benchmark::State& state) {
  runChain(state, chainOf<TConvertToTitleCase>(), mixedText());
}
BENCHMARK(BM_TitleCase)->Unit(benchmark::kMillisecond);

void BM_TabsToSpaces(benchmark::State& state) {
  runChain(state, chainOf<TTabsToSpaces>(8), mixedText());
}
BENCHMARK(BM_TabsToSpaces)->Unit(benchmark::kMillisecond);

void BM_WordWrap80(benchmark::State& state) {
  runChain(state, chainOf<TWordWrap>(80), mixedText());
}
BENCHMARK(BM_WordWrap80)->Unit(benchmark::kMillisecond);

void BM_SearchAndReplaceMatchCase(benchmark::State& state) {
  runChain(state, chainOf<TSearchAndReplace>(std::string("cat"), std::string("dog"), true, false),
           mixedText());
}
BENCHMARK(BM_SearchAndReplaceMatchCase)->Unit(benchmark::kMillisecond);

void BM_SearchAndReplaceAnyCase(benchmark::State& state) {
  runChain(state, chainOf<TSearchAndReplace>(std::string("cat"), std::string("dog"), false, false),
           mixedText());
}
BENCHMARK(BM_SearchAndReplaceAnyCase)->Unit(benchmark::kMillisecond);

void BM_SearchAndReplaceWholeWords(benchmark::State& state) {
  runChain(state, chainOf<TSearchAndReplace>(std::string("cat"), std::string("dog"), false, true),
           mixedText());
}
BENCHMARK(BM_SearchAndReplaceWholeWords)->Unit(benchmark::kMillisecond);

// The worst case for the candidate handling: a run of 'a' searched for 4999 'a' and a 'b', so
// every byte abandons the first held byte and keeps the rest. The argument is the input's length;
// time per byte must not grow with it.
void BM_SearchLongRun(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
  runChain(state,
           chainOf<TSearchAndReplace>(std::string(4999, 'a') + "b", std::string("X"), false, false),
           text);
}
BENCHMARK(BM_SearchLongRun)->Arg(10000)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_WriteTexts(benchmark::State& state) {
  const std::string folder = std::getenv("TESSIK_WRITE_TEXTS");
  for (auto _ : state) {
    std::ofstream(folder + "/mixed.txt", std::ios::binary) << mixedText();
    std::ofstream(folder + "/dos.txt", std::ios::binary) << dosText();
  }
}

const bool writeTextsRegistered = [] {
  if (std::getenv("TESSIK_WRITE_TEXTS"))
    benchmark::RegisterBenchmark("BM_WriteTexts", BM_WriteTexts)->Iterations(1);
  return true;
}();

} // namespace
} // namespace tessik::bench
