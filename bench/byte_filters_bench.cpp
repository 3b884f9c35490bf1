// Byte filters and character maps over 100 MB: the dumps (compare `xxd` on the same bytes),
// a character map that keeps one byte per byte and one that expands, character maths, and the
// window of the last bytes.

#include "engine/escape_text.h"
#include "filters/byte_filters.h"
#include "filters/hex_dump.h"
#include "filters/user_defined.h"
#include "support/chain_bench.h"

#include <array>

namespace tessik::bench {
namespace {

void BM_HexDump(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<THexDump>(std::move(tail)); }, mixedText());
}
BENCHMARK(BM_HexDump)->Unit(benchmark::kMillisecond);

void BM_DecimalDump(benchmark::State& state) {
  runChain(
      state, [](auto tail) { return std::make_unique<TDecimalDump>(std::move(tail)); },
      mixedText());
}
BENCHMARK(BM_DecimalDump)->Unit(benchmark::kMillisecond);

std::array<std::string, 256> identityMap() {
  std::array<std::string, 256> map;
  for (int c = 0; c < 256; ++c)
    map[c] = escapeText(std::string(1, static_cast<char>(c)));
  return map;
}

// Swaps the case of ASCII letters: one byte for each byte.
void BM_CharacterMapOneToOne(benchmark::State& state) {
  std::array<std::string, 256> map = identityMap();
  for (int c = 'A'; c <= 'Z'; ++c) {
    map[c] = std::string(1, static_cast<char>(c + 32));
    map[c + 32] = std::string(1, static_cast<char>(c));
  }
  runChain(
      state, [&](auto tail) { return std::make_unique<TUserDefined>(std::move(tail), map); },
      mixedText());
}
BENCHMARK(BM_CharacterMapOneToOne)->Unit(benchmark::kMillisecond);

// Tabs to four blanks, CR deleted, 'e' to "&eacute;": texts of 0, 1, 4 and 8 bytes.
void BM_CharacterMapExpanding(benchmark::State& state) {
  std::array<std::string, 256> map = identityMap();
  map['\t'] = "\\032\\032\\032\\032";
  map['\r'] = "";
  map['e'] = "&eacute;";
  runChain(
      state, [&](auto tail) { return std::make_unique<TUserDefined>(std::move(tail), map); },
      mixedText());
}
BENCHMARK(BM_CharacterMapExpanding)->Unit(benchmark::kMillisecond);

void BM_CharacterMaths(benchmark::State& state) {
  runChain(
      state,
      [](auto tail) {
        return std::make_unique<TMathsOperation>(std::move(tail), TMathsOperation::kRotateLeft, 3);
      },
      mixedText());
}
BENCHMARK(BM_CharacterMaths)->Unit(benchmark::kMillisecond);

// The window of the last 1000 bytes (include), and everything but them (exclude).
void BM_LastBytesWindow(benchmark::State& state) {
  const bool include = state.range(0) != 0;
  runChain(
      state,
      [include](auto tail) {
        return std::make_unique<TIncludeExcludeBytesFromEnd>(std::move(tail), 1000, include);
      },
      mixedText());
}
BENCHMARK(BM_LastBytesWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A window larger than a chunk, so that every chunk wraps it.
void BM_LastBytesWindowLarge(benchmark::State& state) {
  runChain(
      state,
      [](auto tail) {
        return std::make_unique<TIncludeExcludeBytesFromEnd>(std::move(tail), 256 << 10, false);
      },
      mixedText());
}
BENCHMARK(BM_LastBytesWindowLarge)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessik::bench
