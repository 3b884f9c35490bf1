#include "filters/tab_filters.h"

#include "engine/byte_scan.h"
#include "engine/output_room.h"

#include <algorithm>
#include <cstdint>

namespace tessik {

TTabsToSpaces::TTabsToSpaces(std::unique_ptr<TFilter> next, std::int32_t tabWidth)
    : TGenericStateMachine(std::move(next)), tabWidth_(std::max<std::int32_t>(tabWidth, 1)) {}

bool TTabsToSpaces::write(std::string_view chunk) {
  output_.clear();
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  // The column is kept within one tab stop so that an endless line cannot overflow it.
  std::int32_t column = state;
  while (p < end) {
    const char* stop = findAny<'\t', '\r', '\n'>(p, end);
    output_.append(p, stop);
    column = static_cast<std::int32_t>((column + (stop - p)) % tabWidth_);
    if (stop == end)
      break;
    if (*stop == '\t') {
      output_.append(static_cast<std::size_t>(tabWidth_ - column), ' ');
      column = 0;
      if (output_.size() >= kOutputPieceSize) {
        if (!writeNext(output_))
          return false;
        output_.clear();
      }
    } else {
      output_.push_back(*stop);
      column = 0;
    }
    p = stop + 1;
  }
  state = column;
  return writeNext(output_);
}

TSpacesToTabs::TSpacesToTabs(std::unique_ptr<TFilter> next, std::int32_t tabWidth)
    : TResolveBackspaces(std::move(next)),
      tabWidth_(static_cast<std::size_t>(std::max<std::int32_t>(tabWidth, 1))) {}

bool TSpacesToTabs::write(std::string_view chunk) {
  output_.clear();
  for (char c : chunk) {
    if (c == '\r' || c == '\n') {
      output_ += pending;
      output_.push_back(c);
      pending.clear();
      continue;
    }
    pending.push_back(c);
    if (pending.size() < tabWidth_)
      continue;
    std::size_t kept = tabWidth_;
    while (kept > 0 && pending[kept - 1] == ' ')
      --kept;
    output_.append(pending, 0, kept);
    if (kept < tabWidth_)
      output_.push_back('\t');
    pending.clear();
  }
  return writeNext(output_);
}

} // namespace tessik
