#include "filters/quoted_printable.h"

#include "filters/hex_http_rot13.h"
#include "platform/hex_digit.h"

namespace tessik {

namespace {

constexpr int kSoftBreakColumn = 75;
// Blanks after "=" are held in case no escape or line break follows and they are text after all;
// a run longer than any mail line is cut to this.
constexpr std::size_t kHeldBlanks = 1024;

} // namespace

TEncodeQuotedPrintable::TEncodeQuotedPrintable(std::unique_ptr<TFilter> next, bool strict,
                                               TTextMode mode)
    : TGenericStateMachine(std::move(next)), strict_(strict), text_(mode) {
  literalSet_['\t'] = true;
  if (strict_) {
    for (unsigned char c : std::string_view(" %&?>"))
      literalSet_[c] = true;
    for (int c = '('; c <= '<'; ++c)
      literalSet_[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
      literalSet_[c] = true;
    for (int c = '_'; c <= 'z'; ++c)
      literalSet_[c] = true;
  } else {
    for (int c = 32; c <= 126; ++c)
      literalSet_[c] = c != '=';
  }
}

void TEncodeQuotedPrintable::beginFile() {
  pendingCR_ = false;
  heldBlank_ = 0;
  TGenericStateMachine::beginFile();
}

void TEncodeQuotedPrintable::appendToken(const char* token, int size) {
  if (state + size >= kSoftBreakColumn) {
    output_ += '=';
    output_ += text_.lineBreak();
    state = 0;
  }
  output_.append(token, static_cast<std::size_t>(size));
  state += size;
}

void TEncodeQuotedPrintable::appendByte(unsigned char c) {
  if (literalSet_[c]) {
    const char literal = static_cast<char>(c);
    appendToken(&literal, 1);
  } else {
    const char escape[3] = {'=', kUpperHexDigits[c >> 4], kUpperHexDigits[c & 15]};
    appendToken(escape, 3);
  }
}

// A blank waits for what follows it: before a line break or the end of the input it must be
// escaped, or a mail gateway may strip it.
void TEncodeQuotedPrintable::releaseBlank(bool atLineEnd) {
  if (heldBlank_ == 0)
    return;
  const auto blank = static_cast<unsigned char>(heldBlank_);
  heldBlank_ = 0;
  if (!atLineEnd) {
    appendByte(blank);
    return;
  }
  const char escape[3] = {'=', kUpperHexDigits[blank >> 4], kUpperHexDigits[blank & 15]};
  appendToken(escape, 3);
}

void TEncodeQuotedPrintable::appendHardBreak(std::string_view lineEnd) {
  releaseBlank(true);
  output_ += lineEnd;
  state = 0;
}

void TEncodeQuotedPrintable::appendText(unsigned char c) {
  if (c == '\r') {
    pendingCR_ = true;
  } else if (c == '\n' && text_.lineBreak() == "\n") {
    appendHardBreak("\n");
  } else if (c == ' ' || c == '\t') {
    releaseBlank(false);
    heldBlank_ = static_cast<char>(c);
  } else {
    releaseBlank(false);
    appendByte(c);
  }
}

bool TEncodeQuotedPrintable::write(std::string_view chunk) {
  output_.clear();
  for (const char ch : chunk) {
    const auto c = static_cast<unsigned char>(ch);
    if (!pendingCR_) {
      appendText(c);
      continue;
    }
    pendingCR_ = false;
    if (c == '\n') {
      appendHardBreak("\r\n");
      continue;
    }
    releaseBlank(false);
    appendToken("=0D", 3);
    // A CR right behind a lone CR is escaped at once, not held.
    if (c == '\r')
      appendByte(c);
    else
      appendText(c);
  }
  return writeNext(output_);
}

bool TEncodeQuotedPrintable::endOfFile(bool interrupted) {
  output_.clear();
  if (pendingCR_) {
    releaseBlank(false);
    appendToken("=0D", 3);
    pendingCR_ = false;
  }
  releaseBlank(true);
  const bool written = output_.empty() || writeNext(output_);
  // False also when a filter behind could not flush, like every endOfFile of the chain.
  const bool flushed = TGenericStateMachine::endOfFile(interrupted);
  return written && flushed;
}

void TDecodeQuotedPrintable::beginFile() {
  blanks_.clear();
  TGenericStateMachine::beginFile();
}

bool TDecodeQuotedPrintable::write(std::string_view chunk) {
  output_.clear();
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const char c = chunk[i];
    switch (state) {
    case 0:
      if (c == '=')
        state = 1;
      else
        output_ += c;
      break;
    case 1:
      if (c == ' ' || c == '\t') {
        if (blanks_.size() < kHeldBlanks)
          blanks_ += c;
        break;
      }
      if (c == '\n') {
        state = 0;
        blanks_.clear();
      } else if (c == '\r') {
        state = 3;
        blanks_.clear();
      } else if (isHexDigit(c)) {
        firstDigit_ = c;
        state = 2;
      } else {
        // Not an escape: the "=" and its blanks are text, and this character is read again as
        // text.
        output_ += '=';
        output_ += blanks_;
        blanks_.clear();
        state = 0;
        --i;
      }
      break;
    case 2:
      if (isHexDigit(c)) {
        output_ += hexPairToChar(firstDigit_, c);
      } else {
        output_ += '=';
        output_ += blanks_;
        output_ += firstDigit_;
        --i;
      }
      blanks_.clear();
      state = 0;
      break;
    default: // after "=" CR
      state = 0;
      if (c != '\n')
        --i;
      break;
    }
  }
  return writeNext(output_);
}

} // namespace tessik
