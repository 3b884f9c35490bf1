#include "filters/user_defined.h"

#include "engine/escape_text.h"
#include "platform/code_page.h"

#include <cstring>

namespace tessik {

TUserDefined::TUserDefined(std::unique_ptr<TFilter> next,
                           const std::array<std::string, 256>& escapedMap)
    : TFilter(std::move(next)) {
  for (int c = 0; c < 256; ++c) {
    std::string text = unescapeText(escapedMap[c]);
    if (text.size() > kMaxReplacement)
      text.resize(kMaxReplacement);
    starts_[c] = static_cast<std::uint32_t>(replacements_.size());
    replacements_ += text;
    if (text.size() == 1)
      single_[c] = static_cast<unsigned char>(text[0]);
    else
      allSingle_ = false;
  }
  starts_[256] = static_cast<std::uint32_t>(replacements_.size());
}

std::string_view TUserDefined::replacementOf(unsigned char c) const {
  return std::string_view(replacements_).substr(starts_[c], starts_[c + 1] - starts_[c]);
}

bool TUserDefined::write(std::string_view chunk) {
  buffer_.clear();
  if (allSingle_) {
    appendTranslated(single_, chunk, buffer_);
    return writeNext(buffer_);
  }
  // Size the output first, so that it is filled without a reallocation per byte.
  std::size_t length = 0;
  for (char ch : chunk) {
    const auto c = static_cast<unsigned char>(ch);
    length += starts_[c + 1] - starts_[c];
  }
  buffer_.resize(length);
  char* out = buffer_.data();
  const char* texts = replacements_.data();
  for (char ch : chunk) {
    const auto c = static_cast<unsigned char>(ch);
    const std::uint32_t start = starts_[c];
    const std::uint32_t size = starts_[c + 1] - start;
    if (size == 1)
      *out = texts[start];
    else
      std::memcpy(out, texts + start, size);
    out += size;
  }
  return writeNext(buffer_);
}

} // namespace tessik
