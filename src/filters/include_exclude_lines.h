#pragma once

// Keeping or dropping the first or last N lines of each input.

#include "engine/process_lines.h"
#include "engine/string_list.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// Keeps (include) or drops (exclude) the first `amount` lines of each input. Uses the line number
/// of the base, which beginFile resets.
class TIncludeExcludeLinesFromStart : public TProcessLines {
public:
  TIncludeExcludeLinesFromStart(std::unique_ptr<TFilter> next, std::int32_t amount, bool include);

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  std::int32_t amount_;
  bool include_;
};

/// Keeps (include) or drops (exclude) the last `amount` lines of each input, each with its own
/// terminator. Holds at most `amount` lines in a ring; with exclude every older line leaves as soon
/// as it is known not to be among the last. beginFile empties the ring.
class TIncludeExcludeLinesFromEnd : public TLinesWithBuffer {
public:
  TIncludeExcludeLinesFromEnd(std::unique_ptr<TFilter> next, std::int32_t amount, bool include);

  bool endOfFile(bool interrupted) override;
  void beginFile() override;

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  std::size_t amount_;
  bool include_;
  // Slots are reused, so a warm ring copies lines without allocating.
  std::vector<std::string> ring_;
  std::size_t oldest_ = 0;
  std::size_t held_ = 0;
  std::string piece_;
};

} // namespace tessik
