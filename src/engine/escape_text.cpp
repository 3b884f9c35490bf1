#include "engine/escape_text.h"

namespace tessik {

bool isPrintable(unsigned char c) {
  return c >= 32 && c <= 126;
}

std::string escapeText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      escaped += "\\\\";
    } else if (isPrintable(c)) {
      escaped += ch;
    } else {
      escaped += '\\';
      escaped += static_cast<char>('0' + c / 100);
      escaped += static_cast<char>('0' + c / 10 % 10);
      escaped += static_cast<char>('0' + c % 10);
    }
  }
  return escaped;
}

std::string unescapeText(std::string_view text) {
  enum { kPlain, kEscape, kDigits } state = kPlain;
  std::string plain;
  plain.reserve(text.size());
  int value = 0;
  int digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (state) {
    case kPlain:
      if (c == '\\')
        state = kEscape;
      else
        plain += c;
      break;
    case kEscape:
      if (c >= '0' && c <= '2') {
        value = c - '0';
        digits = 1;
        state = kDigits;
      } else {
        plain += '\\';
        if (c != '\\')
          plain += c;
        state = kPlain;
      }
      break;
    case kDigits:
      // A digit that would take the code past 255 ('\256') is not part of the escape: the code
      // read so far is the character, and the digit is plain text.
      if (c >= '0' && c <= '9' && value * 10 + (c - '0') <= 255) {
        value = value * 10 + (c - '0');
        if (++digits == 3) {
          plain += static_cast<char>(value);
          state = kPlain;
        }
      } else {
        plain += static_cast<char>(value);
        state = kPlain;
        --i; // read this character again as plain text
      }
      break;
    }
  }
  if (state == kEscape)
    plain += '\\';
  else if (state == kDigits)
    plain += static_cast<char>(value);
  return plain;
}

} // namespace tessik
