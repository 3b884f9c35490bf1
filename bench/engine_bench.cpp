// The engine's own cost: cutting text into lines, and the simplest per-byte filter.

#include "engine/process_lines.h"
#include "platform/code_page.h"
#include "support/chain_bench.h"

namespace tessik::bench {
namespace {

// Measures two simple chains over the same mixed text: TProcessLines used as it is, and a filter
// that maps each byte through the code page's upper-case table into a buffer it reuses from chunk
// to chunk.
class TTableFilter : public TFilter {
public:
  explicit TTableFilter(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}
  bool write(std::string_view chunk) override {
    // appendTranslated adds to the buffer, so the previous chunk must go first.
    buffer_.clear();
    appendTranslated(ansiCodePage().upperTable(), chunk, buffer_);
    return writeNext(buffer_);
  }

private:
  std::string buffer_;
};

void BM_ProcessLinesPassThrough(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TProcessLines>(std::move(tail)); },
      mixedText());
}
BENCHMARK(BM_ProcessLinesPassThrough)->Unit(benchmark::kMillisecond);

void BM_ByteTableFilter(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TTableFilter>(std::move(tail)); },
      mixedText());
}
BENCHMARK(BM_ByteTableFilter)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessik::bench
