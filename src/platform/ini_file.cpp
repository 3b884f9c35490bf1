#include "platform/ini_file.h"

#include "platform/hex_digit.h"

#include <algorithm>
#include <cstdint>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace tessik {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isSpecial(char c) {
  return c == '=' || c == '\n' || c == '\r' || c == '\\' || c == '"' || c == ';';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// The next logical line from `pos`: leading blanks and whole-line comments skipped, a quoted
// part or an escaped line end kept within it, an unquoted ';' ending it. Its extent goes to
// `start` and `length`, its first unquoted '=' to `equals` (npos when none).
bool nextLine(std::string_view data, std::size_t& pos, std::size_t& start, std::size_t& length,
              std::size_t& equals) {
  bool inQuotes = false;
  equals = std::string_view::npos;
  start = pos;
  while (start < data.size() && isSpace(data[start]))
    ++start;
  std::size_t i = start;
  while (i < data.size()) {
    while (i < data.size() && !isSpecial(data[i]))
      ++i;
    if (i == data.size())
      break;
    const char ch = data[i++];
    if (ch == '=') {
      if (!inQuotes && equals == std::string_view::npos)
        equals = i - 1;
    } else if (ch == '\n' || ch == '\r') {
      if (i == start + 1) {
        ++start;
      } else if (!inQuotes) {
        --i;
        break;
      }
    } else if (ch == '\\') {
      if (i < data.size()) {
        const char next = data[i++];
        if (i < data.size()) {
          const char after = data[i];
          if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
            ++i;
        }
      }
    } else if (ch == '"') {
      inQuotes = !inQuotes;
    } else if (i == start + 1) { // ';' opening the line: a comment to its end
      while (i < data.size() && data[i] != '\n' && data[i] != '\r')
        ++i;
      while (i < data.size() && isSpace(data[i]))
        ++i;
      start = i;
    } else if (!inQuotes) {
      --i;
      break;
    }
  }
  pos = i;
  length = i - start;
  return length > 0;
}

// %XX and %UXXXX stand for the character, '\' for '/'; the rest is taken as it is.
std::string unescapedKey(std::string_view key) {
  std::string out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '\\') {
      out.push_back('/');
    } else if (c == '%' && i + 2 < key.size() && hexDigitValue(key[i + 1]) >= 0 &&
               hexDigitValue(key[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexDigitValue(key[i + 1]) * 16 + hexDigitValue(key[i + 2])));
      i += 2;
    } else if (c == '%' && i + 5 < key.size() && key[i + 1] == 'U' &&
               std::all_of(key.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                           key.begin() + static_cast<std::ptrdiff_t>(i) + 6,
                           [](char d) { return hexDigitValue(d) >= 0; })) {
      // Past Latin-1: no key of ours; kept as a mark that matches none.
      out.append("\xff");
      i += 5;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// UTF-8 into UTF-16 code units; a malformed sequence gives U+FFFD (and so no text of ours).
void appendUtf8(std::u16string& out, std::string_view bytes) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, length, c);
    if (U_IS_BMP(c)) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(U16_LEAD(c));
      out.push_back(U16_TRAIL(c));
    }
  }
}

void chopTrailingBlanks(std::u16string& text, std::size_t limit) {
  while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
    text.pop_back();
}

// A value as QSettings unescapes it; true when it is a list (an unquoted ',').
bool unescapedValue(std::string_view str, std::u16string& out) {
  static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                         {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                         {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
  bool isList = false;
  bool inQuotes = false;
  bool quoted = false;
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < str.size() && (str[i] == ' ' || str[i] == '\t'))
      ++i;
  };
  skipBlanks();
  std::size_t chopLimit = out.size();
  while (i < str.size()) {
    const char c = str[i];
    if (c == '\\') {
      if (++i >= str.size())
        return isList;
      const char e = str[i++];
      const auto* known = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                       [e](const char(&pair)[2]) { return pair[0] == e; });
      if (known != std::end(kEscapes)) {
        out.push_back(static_cast<unsigned char>((*known)[1]));
      } else if (e == 'x' || (e >= '0' && e <= '7')) {
        const int base = e == 'x' ? 16 : 8;
        char16_t code = e == 'x' ? 0 : static_cast<char16_t>(e - '0');
        bool digits = e != 'x';
        for (; i < str.size(); ++i) {
          const int d = hexDigitValue(str[i]);
          if (d < 0 || d >= base)
            break;
          code = static_cast<char16_t>(code * base + d);
          digits = true;
        }
        if (digits)
          out.push_back(code);
      } else if ((e == '\n' || e == '\r') && i < str.size() && (str[i] == '\n' || str[i] == '\r') &&
                 str[i] != e) {
        ++i; // an escaped line end continues the value
      }
      chopLimit = out.size();
    } else if (c == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        skipBlanks();
        chopLimit = out.size();
      }
    } else if (c == ',' && !inQuotes) {
      isList = true;
      out.clear();
      quoted = false;
      ++i;
      skipBlanks();
      chopLimit = 0;
    } else {
      std::size_t j = i + 1;
      while (j < str.size() && str[j] != '\\' && str[j] != '"' && str[j] != ',')
        ++j;
      appendUtf8(out, str.substr(i, j - i));
      i = j;
    }
  }
  if (!quoted)
    chopTrailingBlanks(out, chopLimit);
  return isList;
}

bool startsWith(const std::u16string& text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char16_t b) { return static_cast<unsigned char>(a) == b; });
}

} // namespace

TIniFile::TIniFile(std::string text) : text_(std::move(text)) {
  parse();
}

void TIniFile::parse() {
  general_.clear();
  damaged_ = false;
  appendAt_ = std::string::npos;
  const std::string_view data(text_);
  std::size_t pos = data.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  bool inGeneral = true; // the keys before the first section belong to it
  bool inFirst = true;   // in the first general block, where new keys go
  std::size_t start, length, equals;
  while (nextLine(data, pos, start, length, equals)) {
    const std::string_view line = data.substr(start, length);
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      if (close == std::string_view::npos) {
        damaged_ = true;
        close = line.size();
      }
      const std::string_view name = trimmed(line.substr(1, close - 1));
      inGeneral = name.size() == 7 && std::equal(name.begin(), name.end(), "general",
                                                 [](char a, char b) { return (a | 0x20) == b; });
      if (appendAt_ != std::string::npos) {
        inFirst = false;
      } else {
        inFirst = inGeneral;
        if (inGeneral)
          appendAt_ = start + length;
      }
      continue;
    }
    if (!inGeneral || equals == std::string_view::npos)
      continue;
    if (inFirst)
      appendAt_ = start + length;
    std::string key = unescapedKey(trimmed(data.substr(start, equals - start)));
    if (key.empty() || key.find('/') != std::string::npos)
      continue;
    general_.insert_or_assign(std::move(key), Line{start, start + length, equals});
  }
}

std::optional<TIniValue> TIniFile::value(std::string_view key) const {
  const auto found = general_.find(key);
  if (found == general_.end())
    return std::nullopt;
  const Line& line = found->second;
  std::u16string text;
  TIniValue value;
  if (unescapedValue(std::string_view(text_).substr(line.equals + 1, line.end - line.equals - 1),
                     text))
    return value;
  // The forms QSettings gives a value that is no plain text.
  if (!text.empty() && text.front() == u'@') {
    if (text.back() == u')') {
      if (startsWith(text, "@String("))
        text = text.substr(8, text.size() - 9);
      else if (startsWith(text, "@Invalid()") && text.size() == 10)
        return std::nullopt;
      else if (startsWith(text, "@ByteArray(") || startsWith(text, "@Variant(") ||
               startsWith(text, "@DateTime("))
        return value;
      else if (startsWith(text, "@@"))
        text.erase(0, 1);
    } else if (startsWith(text, "@@")) {
      text.erase(0, 1);
    }
  }
  value.text.reserve(text.size());
  for (const char16_t c : text) {
    if (c > 0xFF) {
      value.text.clear();
      return value;
    }
    value.text.push_back(static_cast<char>(c));
  }
  value.isText = true;
  return value;
}

std::vector<std::string> TIniFile::keys() const {
  std::vector<std::string> names;
  names.reserve(general_.size());
  for (const auto& [name, line] : general_)
    names.push_back(name);
  return names;
}

void TIniFile::setValue(std::string_view key, std::string_view value) {
  const std::string line = iniEscapedKey(key) + "=" + iniEscapedValue(value);
  const auto found = general_.find(key);
  if (found != general_.end()) {
    text_.replace(found->second.start, found->second.end - found->second.start, line);
  } else if (appendAt_ == std::string::npos) {
    // No general section yet: it goes first, as QSettings writes it.
    std::string head = "[General]\n" + line + "\n";
    if (!text_.empty())
      head += "\n";
    const std::size_t at = text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    text_.insert(at, head);
  } else {
    // After the line that ends the section so far.
    std::size_t at = text_.find_first_of("\r\n", appendAt_);
    std::string insert = line + "\n";
    if (at == std::string::npos) {
      at = text_.size();
      insert.insert(0, "\n");
    } else {
      at += text_.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }
    text_.insert(at, insert);
  }
  parse();
}

std::string iniEscapedKey(std::string_view key) {
  std::string out;
  for (const char ch : key) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/') {
      out.push_back('\\');
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kUpperHexDigits[c >> 4]);
      out.push_back(kUpperHexDigits[c & 15]);
    }
  }
  return out;
}

std::string iniEscapedValue(std::string_view latin1) {
  std::string out;
  // A text that starts with '@' is told from QSettings' own forms by a second one.
  if (latin1.starts_with('@'))
    out.push_back('@');
  bool needsQuotes = false;
  bool escapeNextIfHex = false;
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ';' || c == ',' || c == '=')
      needsQuotes = true;
    if (escapeNextIfHex && hexDigitValue(ch) >= 0) {
      out.append("\\x");
      out.push_back(kLowerHexDigits[c >> 4]);
      out.push_back(kLowerHexDigits[c & 15]);
      continue;
    }
    escapeNextIfHex = false;
    switch (c) {
    case '\0':
      out.append("\\0");
      escapeNextIfHex = true;
      break;
    case '\a':
      out.append("\\a");
      break;
    case '\b':
      out.append("\\b");
      break;
    case '\f':
      out.append("\\f");
      break;
    case '\n':
      out.append("\\n");
      break;
    case '\r':
      out.append("\\r");
      break;
    case '\t':
      out.append("\\t");
      break;
    case '\v':
      out.append("\\v");
      break;
    case '"':
    case '\\':
      out.push_back('\\');
      out.push_back(ch);
      break;
    default:
      if (c <= 0x1F) {
        out.append("\\x");
        if (c >= 16)
          out.push_back(kLowerHexDigits[c >> 4]);
        out.push_back(kLowerHexDigits[c & 15]);
        escapeNextIfHex = true;
      } else if (c >= 0x80) {
        out.push_back(static_cast<char>(0xC0 | c >> 6)); // UTF-8
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else {
        out.push_back(ch);
      }
    }
  }
  if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
    out.insert(out.begin(), '"');
    out.push_back('"');
  }
  return out;
}

} // namespace tessik
