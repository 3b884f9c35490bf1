#include "filters/uu_decoding.h"

#include "filters/uu_encoding.h"
#include "platform/code_page.h"

namespace tessik {

TUUDecode::TUUDecode(std::unique_ptr<TFilter> next, bool uu)
    : TProcessLines(std::move(next)), alphabet_(uu ? kUUAlphabet : kXXAlphabet),
      tag_(uu ? "UU" : "XX") {
  dropMark();
  values_.fill(-1);
  for (std::size_t i = 0; i < alphabet_.size(); ++i)
    values_[static_cast<unsigned char>(alphabet_[i])] = static_cast<signed char>(i);
  // The first uuencode wrote a space where later ones write '`'.
  if (uu)
    values_[' '] = 0;
}

void TUUDecode::beginFile() {
  blockState_ = TBlockState::SeekingHeader;
  heldBlankLines_.clear();
  fileName_.clear();
  TProcessLines::beginFile();
}

void TUUDecode::reportError(std::string_view text) {
  reportAtLine(lineNumber, text);
}

void TUUDecode::reportAtLine(std::int64_t line, std::string_view text) {
  message_.assign(tag_);
  message_ += "Decode: Line ";
  message_ += std::to_string(line);
  message_ += " - ";
  message_ += text;
  TProcessLines::reportError(message_);
}

void TUUDecode::processLine(std::string& output, std::string_view /*terminator*/) {
  if (blockState_ == TBlockState::InBody) {
    if (lineText == "end" ||
        (lineText.size() == 1 && values_[static_cast<unsigned char>(lineText[0])] == 0)) {
      heldBlankLines_.clear();
      blockState_ = TBlockState::AfterEnd;
      return;
    }
    if (lineText.empty()) {
      // Mail strips trailing spaces: an empty line may be the zero-length line " " before the
      // end, so whether it is an error waits for the line after it.
      if (alphabet_[0] == '`')
        heldBlankLines_.push_back(lineNumber);
      else
        reportError("Warning - Illegal blank line");
      return;
    }
    for (const std::int64_t blank : heldBlankLines_)
      reportAtLine(blank, "Warning - Illegal blank line");
    heldBlankLines_.clear();
    if (values_[static_cast<unsigned char>(lineText[0])] < 0) {
      reportError(std::string("Incorrect line start character '") + lineText[0] + "'");
      return;
    }
    decodeLine(output);
    return;
  }
  if (parseHeader())
    blockState_ = TBlockState::InBody;
}

bool TUUDecode::parseHeader() {
  fileName_.clear();
  static constexpr std::string_view kBegin = "BEGIN";
  if (lineText.size() < kBegin.size())
    return false;
  for (std::size_t i = 0; i < kBegin.size(); ++i)
    if (upperOf(static_cast<unsigned char>(lineText[i])) != static_cast<unsigned char>(kBegin[i]))
      return false;

  // For "begin 644 a b.txt" the scan skips the blank, passes 644 and takes "a b.txt", inner blank
  // included, up to the end of the line.
  enum { BeforeMode, InMode, BeforeName } scan = BeforeMode;
  bool octalMode = false;
  for (std::size_t i = kBegin.size(); i < lineText.size(); ++i) {
    const char c = lineText[i];
    switch (scan) {
    case BeforeMode:
      if (c != ' ' && c != '\t') {
        octalMode = c >= '0' && c <= '7';
        scan = InMode;
      }
      break;
    case InMode:
      if (c < '0' || c > '7')
        scan = BeforeName;
      break;
    case BeforeName:
      if (c != ' ' && c != '\t') {
        fileName_.assign(lineText, i);
        return true;
      }
      break;
    }
  }
  // A header with an octal mode but no name still opens a block: the name is informational,
  // and the data that follows should not be lost.
  if (octalMode) {
    fileName_.assign(tag_);
    fileName_ += "_file.txt";
    reportError(std::string(tag_) + "Encode header has no filename, using " + fileName_);
    return true;
  }
  reportError(std::string("Incomplete ") + std::string(tag_) + "Encode header");
  return false;
}

unsigned TUUDecode::groupValue(unsigned char c) {
  const int v = values_[c];
  if (v >= 0)
    return static_cast<unsigned>(v);
  reportError(std::string("Illegal character '") + static_cast<char>(c) + "'");
  // The low six bits stand in for the bad character, so the group keeps its four values: in UU, a
  // (97) gives 33.
  return c & 63u;
}

void TUUDecode::decodeLine(std::string& output) {
  const auto* text = reinterpret_cast<const unsigned char*>(lineText.data());
  const unsigned n = static_cast<unsigned>(values_[text[0]]);
  const std::size_t left = lineText.size() - 1;
  // A line of spaces for zeros may have lost its trailing ones; the missing characters are
  // zeros then. A line that writes zeros as '`' has lost nothing.
  const bool mayHaveLostSpaces = values_[' '] == 0 && lineText.find('`') == std::string::npos;
  if (n / 3 > left / 3 && !mayHaveLostSpaces)
    reportError("Line length inconsistent - actual length " + std::to_string(left + 1) +
                ", expected length " + std::to_string(n));
  const unsigned char* p = text + 1;
  const unsigned char* const end = p + left;
  const unsigned groups = (n + 2) / 3;
  const std::size_t start = output.size();
  output.resize(start + 3 * groups);
  auto* out = reinterpret_cast<unsigned char*>(output.data() + start);
  for (unsigned g = 0; g < groups; ++g) {
    unsigned s[4] = {0, 0, 0, 0};
    if (end - p >= 4 && (values_[p[0]] | values_[p[1]] | values_[p[2]] | values_[p[3]]) >= 0) {
      for (int k = 0; k < 4; ++k)
        s[k] = static_cast<unsigned>(values_[p[k]]);
      p += 4;
    } else {
      // Characters missing from a short line count as value 0.
      for (int k = 0; k < 4 && p < end; ++k)
        s[k] = groupValue(*p++);
    }
    out[0] = static_cast<unsigned char>((s[0] << 2) | ((s[1] >> 4) & 3));
    out[1] = static_cast<unsigned char>(((s[1] << 4) & 240) | ((s[2] >> 2) & 15));
    out[2] = static_cast<unsigned char>(((s[2] << 6) & 192) | (s[3] & 63));
    out += 3;
  }
  // The last group gives only the bytes the length asks for.
  output.erase(start + n);
}

bool TUUDecode::endOfFile(bool interrupted) {
  // The last line is decoded before the block state is judged, so an "end" line without a line
  // break closes its block.
  bool written = true;
  if (!lineText.empty() || state == 1) {
    std::string output;
    processLine(output, state == 1 ? std::string_view("\r") : std::string_view());
    lineText.clear();
    ++lineNumber;
    written = writeNext(output);
  }
  // An empty last line of a block is its zero-length line, stripped.
  if (blockState_ == TBlockState::InBody && !heldBlankLines_.empty())
    blockState_ = TBlockState::AfterEnd;
  heldBlankLines_.clear();
  std::string name;
  getInputName(name);
  if (blockState_ == TBlockState::SeekingHeader)
    TFilter::reportError(std::string(tag_) + "Decode: " + std::string(tag_) +
                         "Encode Header not found in " + name);
  else if (blockState_ == TBlockState::InBody)
    TFilter::reportError(std::string(tag_) + "Decode: Incomplete data in " + name);
  const bool ended = TFilter::endOfFile(interrupted);
  return written && ended;
}

} // namespace tessik
