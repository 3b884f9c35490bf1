#include "filters/pc_code_page_fix.h"

#include <unicode/ucnv.h>

namespace tessik {

namespace {

constexpr char16_t kMicroSign = 0x00B5;
constexpr char16_t kGreekSmallMu = 0x03BC;

// The character ICU gives for one byte, or 0 when it gives none or several.
char16_t decodedByte(UConverter* converter, char byte) {
  ucnv_reset(converter);
  char16_t unit[4];
  char16_t* out = unit;
  const char* in = &byte;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_toUnicode(converter, reinterpret_cast<UChar**>(&out), reinterpret_cast<UChar*>(unit + 4),
                 &in, in + 1, nullptr, true, &status);
  ucnv_reset(converter);
  return U_SUCCESS(status) && out - unit == 1 ? unit[0] : 0;
}

} // namespace

TPcCodePageFix::TPcCodePageFix() {
  for (char16_t c = 0; c < 128; ++c)
    ascii_[c] = c;
}

TPcCodePageFix::TPcCodePageFix(UConverter* converter, bool asSource) : TPcCodePageFix() {
  if (converter == nullptr || ucnv_getMaxCharSize(converter) != 1)
    return;
  const bool controlsTurned = decodedByte(converter, 0x1A) == 0x1C &&
                              decodedByte(converter, 0x1C) == 0x7F &&
                              decodedByte(converter, 0x7F) == 0x1A;
  if (!controlsTurned)
    return;
  identity_ = false;
  // Read: what ICU gives back to the byte's own character; written: each character to the one
  // that ICU writes as that character's byte.
  if (asSource) {
    ascii_[0x1C] = 0x1A;
    ascii_[0x7F] = 0x1C;
    ascii_[0x1A] = 0x7F;
  } else {
    ascii_[0x1A] = 0x1C;
    ascii_[0x1C] = 0x7F;
    ascii_[0x7F] = 0x1A;
  }
  if (decodedByte(converter, static_cast<char>(0xE6)) == kGreekSmallMu) {
    from_ = asSource ? kGreekSmallMu : kMicroSign;
    to_ = asSource ? kMicroSign : kGreekSmallMu;
  }
}

TPcCodePageFix TPcCodePageFix::then(const TPcCodePageFix& second) const {
  TPcCodePageFix both;
  both.identity_ = identity_ && second.identity_;
  for (std::size_t c = 0; c < 128; ++c) {
    const char16_t first = ascii_[c];
    both.ascii_[c] = first < 128 ? second.ascii_[first] : first;
  }
  // Each side's character above ASCII is its own: the set read has no micro sign left to be
  // written as mu, and the set written takes mu and the micro sign alike.
  if (second.from_ != 0) {
    both.from_ = second.from_;
    both.to_ = second.to_;
  } else {
    both.from_ = from_;
    both.to_ = to_;
  }
  return both;
}

void TPcCodePageFix::apply(char16_t* begin, char16_t* end) const {
  if (identity_)
    return;
  for (char16_t* p = begin; p < end; ++p) {
    const char16_t c = *p;
    if (c < 128)
      *p = ascii_[c];
    else if (c == from_ && from_ != 0)
      *p = to_;
  }
}

} // namespace tessik
