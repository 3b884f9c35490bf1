/*
 * Converts between Windows-1252 bytes and Unicode, one byte to one UTF-16 unit, with a single
 * table serving both directions.
 */
#include "ui/ansi_text.h"

#include <QList>
#include <array>

namespace tessik {

namespace {

// 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// U+20AC is entry 0 of the table and gives 0x80, while U+0080 itself is not in the table and gives
// '?'.
char byteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    return static_cast<char>(c);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

} // namespace

char16_t ansiToUnicode(unsigned char b) {
  return (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
}

QString fromAnsi(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[i] = QChar(ansiToUnicode(static_cast<unsigned char>(bytes[i])));
  }
  return text;
}

std::string toAnsi(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // UCS-4 joins a surrogate pair into one character, so an emoji becomes one '?' and not two.
  for (char32_t c : text.toUcs4()) {
    bytes += byteOf(c);
  }
  return bytes;
}

} // namespace tessik
