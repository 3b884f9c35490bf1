#pragma once

// Pushes generated text through a chain in the file input's 16384-byte chunks and reports MB/s and
// the heap allocations made per chunk once the chain has warmed up.

#include "engine/filter.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessik::bench {

/// Builds the filters to measure in front of `tail`.
using ChainBuilder = std::function<std::unique_ptr<TFilter>(std::unique_ptr<TFilter> tail)>;

/// `megabytes` MB of mixed text: words of several lengths, mixed case, digits, punctuation, tabs,
/// runs of spaces, and CR LF, LF and lone CR line ends. The same bytes on every call.
const std::string& mixedText(std::size_t megabytes = 100);

/// `megabytes` MB of text with CR LF line ends only.
const std::string& dosText(std::size_t megabytes = 100);

/// Runs `text` through the chain once per benchmark iteration, 16384 bytes at a time, into a tail
/// that discards its input. Sets bytes processed and the counter "allocs/chunk" (steady state).
void runChain(benchmark::State& state, const ChainBuilder& build, std::string_view text);

} // namespace tessik::bench
