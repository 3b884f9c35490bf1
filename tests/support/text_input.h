#pragma once

#include "engine/positional_input.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tessik::testing {

/// A text held in memory, read as a regular file would be.
class TTextInput : public TPositionalInput {
public:
  explicit TTextInput(std::string text) : text_(std::move(text)) {}
  std::uint64_t size() const override { return text_.size(); }
  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t count) const override {
    if (offset >= text_.size())
      return 0;
    const std::size_t n = std::min<std::size_t>(count, text_.size() - offset);
    std::memcpy(buffer, text_.data() + offset, n);
    return n;
  }

private:
  std::string text_;
};

} // namespace tessik::testing
