#include "engine/text_format.h"

#include "engine/utf8.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace tessik {

TTextFormat formatOf(TTextMode mode) {
  if (mode == TTextMode::Unix)
    return {TextEncoding::Utf8, "\n"};
  return {TextEncoding::Windows1252, "\r\n"};
}

namespace {

// UTF-16 and UTF-32 text has NUL bytes between the CR and the LF of its line ends ("\r\0\n\0");
// a character set entry turns them into CR LF.
bool crLfInWideText(std::string_view head, std::size_t cr) {
  std::size_t at = cr + 1;
  // Skipping up to three NULs covers UTF-32 too: with the CR at 0, the LF is found at 4.
  while (at < head.size() && at <= cr + 3 && head[at] == '\0')
    ++at;
  return at > cr + 1 && at < head.size() && head[at] == '\n';
}

// True when the text's characters are mostly UTF-8: its multi-byte UTF-8 characters are at least
// as many as its bytes that are no UTF-8. A byte-wise reading would split those characters, while
// the UTF-8 reading passes the other bytes through as they are.
bool mostlyUtf8(std::string_view text) {
  std::size_t characters = 0;
  std::size_t invalid = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const utf8::Step step = utf8::decode(text, i);
    if (step.cp < 0)
      ++invalid;
    else
      ++characters;
    i += step.length;
  }
  return characters >= invalid;
}

// UTF-16 and UTF-32 text is full of NULs (one byte in two or more for the Latin letters): such
// text is read as bytes, for a character set entry to decode, whatever UTF-8 makes of it.
bool looksWide(std::string_view text) {
  const auto nuls = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
  return nuls > 0 && 4 * nuls >= text.size();
}

} // namespace

std::string_view wideCharsetOf(std::string_view head) {
  if (head.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
    return "UTF-32LE";
  if (head.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return "UTF-32BE";
  if (head.starts_with("\xFF\xFE"))
    return "UTF-16LE";
  if (head.starts_with("\xFE\xFF"))
    return "UTF-16BE";
  if (!looksWide(head))
    return {};
  // NULs by place in each group of four bytes: Latin text has one in two in UTF-16 (after the
  // letter in LE, before it in BE) and three in four in UTF-32.
  std::size_t at[4] = {};
  for (std::size_t i = 0; i < head.size(); ++i)
    at[i % 4] += head[i] == '\0';
  const std::size_t quads = head.size() / 4;
  // A few bytes must show the pattern without a fault: whole characters, NULs in every place of
  // the pattern and nowhere else.
  constexpr std::size_t kFewest = 16;
  if (head.size() < kFewest) {
    const std::size_t pairs = head.size() / 2;
    const std::size_t nuls = at[0] + at[1] + at[2] + at[3];
    if (head.size() < 4 || head.size() % 2 != 0)
      return {};
    if (head.size() % 4 == 0 && at[1] == quads && at[2] == quads && at[3] == quads && at[0] == 0)
      return "UTF-32LE";
    if (head.size() % 4 == 0 && at[0] == quads && at[1] == quads && at[2] == quads && at[3] == 0)
      return "UTF-32BE";
    if (at[1] + at[3] == pairs && nuls == pairs)
      return "UTF-16LE";
    if (at[0] + at[2] == pairs && nuls == pairs)
      return "UTF-16BE";
    return {};
  }
  if (quads > 0 && 10 * (at[2] + at[3]) >= 18 * quads && at[1] > at[0])
    return "UTF-32LE";
  if (quads > 0 && 10 * (at[0] + at[1]) >= 18 * quads && at[2] > at[3])
    return "UTF-32BE";
  if (at[1] + at[3] > 2 * (at[0] + at[2]))
    return "UTF-16LE";
  if (at[0] + at[2] > 2 * (at[1] + at[3]))
    return "UTF-16BE";
  return {};
}

TTextFormat detectTextFormat(std::string_view head, bool complete) {
  if (head.size() > kDetectionLength)
    head = head.substr(0, kDetectionLength);
  TTextFormat format;
  // A NUL is a character of UTF-8 like any other: it says nothing of how the rest is written.
  const std::string_view checked = complete ? head : head.substr(0, utf8::completePrefix(head));
  if (!looksWide(checked) && (utf8::isValid(checked) || mostlyUtf8(checked)))
    format.encoding = TextEncoding::Utf8;
  const std::size_t end = head.find_first_of("\r\n");
  if (end == std::string_view::npos)
    format.lineBreak = "\r\n";
  else if (head[end] == '\n')
    format.lineBreak = "\n";
  else if (end + 1 < head.size() && head[end + 1] == '\n')
    format.lineBreak = "\r\n";
  else if (crLfInWideText(head, end))
    format.lineBreak = "\r\n";
  else if (end + 1 == head.size() && !complete)
    format.lineBreak = "\r\n"; // a CR at the very end of the head: most likely CR LF
  else
    format.lineBreak = "\r";
  return format;
}

std::string_view literalLineEnd(std::string_view lineEnd) {
  if (lineEnd == "\n")
    return "\n";
  if (lineEnd == "\r")
    return "\r";
  if (lineEnd == "\r\n")
    return "\r\n";
  return "";
}

TMadeLineBreak::TMadeLineBreak(std::string_view lineEnd) {
  // The filters behind keep a view of it: a literal outlives them.
  lineBreak_ = literalLineEnd(lineEnd);
  if (lineBreak_.empty())
    lineBreak_ = own_ = std::string(lineEnd);
}

TTextFormat TMadeLineBreak::passedOn(TTextFormat format) {
  announced_ = true;
  if (!lineBreak_.empty()) {
    format.lineBreak = lineBreak_;
    format.lineBreakMade = true;
  }
  return format;
}

bool TMadeLineBreak::announceAtBegin(TTextFormat& format) {
  const bool announced = std::exchange(announced_, false);
  if (announced || lineBreak_.empty())
    return false;
  format = TTextFormat{};
  format.lineBreak = lineBreak_;
  format.lineBreakMade = true;
  return true;
}

std::string_view textModeName(TTextMode mode) {
  switch (mode) {
  case TTextMode::Unix:
    return "unix";
  case TTextMode::Detect:
    return "detect";
  default:
    return "windows";
  }
}

std::string_view textModeCaption(TTextMode mode) {
  switch (mode) {
  case TTextMode::Unix:
    return "Unix";
  case TTextMode::Detect:
    return "Detect per file";
  default:
    return "Windows";
  }
}

bool textModeFromName(std::string_view name, TTextMode& mode) {
  for (TTextMode m : {TTextMode::Windows, TTextMode::Unix, TTextMode::Detect}) {
    const std::string_view known = textModeName(m);
    // Equal lengths keep known[i] in range and reject mere prefixes such as "win".
    if (known.size() != name.size())
      continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      char c = name[i];
      // Only ASCII letters are folded, independent of the locale; on a failed match `mode` keeps
      // its value.
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
      same = c == known[i];
    }
    if (same) {
      mode = m;
      return true;
    }
  }
  return false;
}

} // namespace tessik
