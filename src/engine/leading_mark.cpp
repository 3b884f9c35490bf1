#include "engine/leading_mark.h"

namespace tessik {

std::string_view TLeadingMark::take(std::string_view chunk, bool& found) {
  found = false;
  if (!deciding_)
    return chunk;
  std::size_t used = 0;
  while (held_.size() < kUtf8Mark.size() && used < chunk.size()) {
    if (chunk[used] != kUtf8Mark[held_.size()]) {
      deciding_ = false;
      if (held_.empty())
        return chunk;
      held_.append(chunk.substr(used));
      return held_;
    }
    held_ += chunk[used++];
  }
  if (held_.size() < kUtf8Mark.size())
    return {};
  deciding_ = false;
  found = true;
  held_.clear();
  return chunk.substr(used);
}

std::string_view TLeadingMark::rest() {
  if (!deciding_)
    return {};
  deciding_ = false;
  return held_;
}

} // namespace tessik
