/*
 * Replaces each byte by a text looked up in tables that the constructor fills, so write does no
 * decoding. If all 256 texts are one byte long, write uses a plain byte table; otherwise it adds
 * up the output size first and then copies the texts one after another.
 */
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
    // The start is taken before the text is appended: sizes 2, 0 and 3 give starts 0, 2, 2 and 5.
    starts_[c] = static_cast<std::uint32_t>(replacements_.size());
    sizes_[c] = static_cast<std::uint32_t>(text.size());
    replacements_ += text;
    if (text.size() <= kShort)
      std::memcpy(short_[c].data(), text.data(), text.size());
    if (text.size() == 1)
      single_[c] = static_cast<unsigned char>(text[0]);
    else
      allSingle_ = false;
  }
  // Closes the range of byte 255, whose end replacementOf reads from starts_[256].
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
  // Size the output first, so that it is filled without a reallocation per byte; the slack
  // lets every short text be copied as a whole slot.
  std::size_t length = 0;
  for (char ch : chunk)
    length += sizes_[static_cast<unsigned char>(ch)];
  // With 'a' to "xyz" and 'b' deleted, "ab" has length 3 and a buffer of 11. The slot for 'b' is
  // written at 3 to 10, which just fits; the last resize cuts it off.
  buffer_.resize(length + kShort);
  char* out = buffer_.data();
  const char* texts = replacements_.data();
  for (char ch : chunk) {
    const auto c = static_cast<unsigned char>(ch);
    const std::uint32_t size = sizes_[c];
    if (size <= kShort)
      std::memcpy(out, short_[c].data(), kShort);
    else
      std::memcpy(out, texts + starts_[c], size);
    out += size;
  }
  buffer_.resize(length);
  return writeNext(buffer_);
}

} // namespace tessik
