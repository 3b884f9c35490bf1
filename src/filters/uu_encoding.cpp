#include "filters/uu_encoding.h"

#include <algorithm>
#include <cstring>

namespace tessik {

namespace {

// One full line: the length character, 15 groups of four, CR LF.
constexpr std::size_t kMaxLine = 1 + 4 * 15 + 2;

const SixBitPairs& pairTable(bool uu) {
  static const SixBitPairs uuPairs = sixBitPairsOf(kUUAlphabet);
  static const SixBitPairs xxPairs = sixBitPairsOf(kXXAlphabet);
  return uu ? uuPairs : xxPairs;
}

} // namespace

TUUEncode::TUUEncode(std::unique_ptr<TFilter> next, bool uu, TTextMode mode)
    : TFilter(std::move(next)), alphabet_(uu ? kUUAlphabet : kXXAlphabet), tag_(uu ? "UU" : "XX"),
      pairs_(pairTable(uu)), text_(mode) {}

void TUUEncode::beginFile() {
  first_ = true;
  count_ = 0;
  TFilter::beginFile();
}

char* TUUEncode::encodeLine(const unsigned char* bytes, int n, char* out) const {
  *out++ = alphabet_[n];
  int i = 0;
  if (n == kLineBytes) {
    // Seven double groups (the last load ends at byte 43), then the fifteenth group.
    for (; i < 42; i += 6)
      out = encodeTwoGroups(pairs_, bytes + i, out);
  }
  for (; i < n; i += 3)
    out = encodeGroup(pairs_, bytes + i, out);
  return text_.putLineBreak(out);
}

void TUUEncode::appendHeader() {
  first_ = false;
  name_.clear();
  getInputName(name_);
  // A line break in a file name would end the header early and put the rest of the name
  // where decoders read data.
  std::replace(name_.begin(), name_.end(), '\r', '_');
  std::replace(name_.begin(), name_.end(), '\n', '_');
  output_.append(tag_);
  output_ += "Encoded attachment by Tessik";
  output_ += text_.lineBreak();
  output_ += "begin 0777 ";
  output_ += name_;
  output_ += text_.lineBreak();
}

bool TUUEncode::write(std::string_view chunk) {
  output_.clear();
  if (first_)
    appendHeader();
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
  const auto* const end = p + chunk.size();
  const std::size_t lines = (static_cast<std::size_t>(count_) + chunk.size()) / kLineBytes;
  const std::size_t start = output_.size();
  output_.resize(start + lines * kMaxLine);
  char* out = output_.data() + start;

  // Complete a line begun in an earlier chunk (an empty chunk may carry no data pointer at all).
  if (count_ > 0 && !chunk.empty()) {
    const std::size_t take = std::min<std::size_t>(kLineBytes - count_, chunk.size());
    std::memcpy(buffer_.data() + count_, p, take);
    count_ += static_cast<int>(take);
    p += take;
    if (count_ == kLineBytes) {
      out = encodeLine(buffer_.data(), kLineBytes, out);
      count_ = 0;
    }
  }
  while (end - p >= kLineBytes) {
    out = encodeLine(p, kLineBytes, out);
    p += kLineBytes;
  }
  if (p < end) {
    std::memcpy(buffer_.data() + count_, p, static_cast<std::size_t>(end - p));
    count_ += static_cast<int>(end - p);
  }
  output_.resize(static_cast<std::size_t>(out - output_.data()));
  return writeNext(output_);
}

bool TUUEncode::endOfFile(bool interrupted) {
  output_.clear();
  // An input ended without any write still gets a complete attachment.
  if (first_)
    appendHeader();
  if (count_ > 0) {
    std::fill(buffer_.begin() + count_, buffer_.end(), 0);
    const std::size_t start = output_.size();
    output_.resize(start + kMaxLine);
    char* out = encodeLine(buffer_.data(), count_, output_.data() + start);
    output_.resize(static_cast<std::size_t>(out - output_.data()));
    count_ = 0;
  }
  output_ += alphabet_[0];
  output_ += text_.lineBreak();
  output_ += "end";
  output_ += text_.lineBreak();
  const bool written = writeNext(output_);
  // False also when a filter behind could not flush, like every endOfFile of the chain.
  const bool flushed = TFilter::endOfFile(interrupted);
  return written && flushed;
}

} // namespace tessik
