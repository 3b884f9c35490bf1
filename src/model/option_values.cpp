#include "model/option_values.h"

#include "engine/utf8.h"
#include "filters/hex_http_rot13.h"
#include "model/component_stream.h"
#include "platform/hex_digit.h"

#include <charconv>

namespace tessik {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// A character that shows as itself: not a control character of C0, C1 or DEL.
bool showsAsItself(std::int32_t cp) {
  return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);
}

// Reads the quoted value that begins at `at` (the opening quote) into `value`; `at` ends after
// the closing quote.
bool readQuoted(std::string_view text, std::size_t& at, std::string& value,
                TOptionProblem& problem) {
  const std::size_t opening = at++;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c != '\\') {
      value += c;
      ++at;
      continue;
    }
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    const char* plain = next == '"'    ? "\""
                        : next == '\\' ? "\\"
                        : next == 'n'  ? "\n"
                        : next == 'r'  ? "\r"
                        : next == 't'  ? "\t"
                                       : nullptr;
    if (plain) {
      value += plain;
      at += 2;
    } else if (next == 'x' && at + 3 < text.size() && isHexDigit(text[at + 2]) &&
               isHexDigit(text[at + 3])) {
      value += hexPairToChar(text[at + 2], text[at + 3]);
      at += 4;
    } else {
      problem = {"expected \\\", \\\\, \\n, \\r, \\t or \\x and two hex digits after the backslash "
                 "in a quoted value",
                 at};
      return false;
    }
  }
  problem = {"the quoted value has no closing \"", opening};
  return false;
}

std::string quotedWhereNeeded(std::string_view value, bool commaStands);

} // namespace

bool splitOptionFields(std::string_view text, std::vector<TOptionField>& fields,
                       TOptionProblem& problem) {
  std::size_t at = 0;
  while (at <= text.size()) {
    while (at < text.size() && isBlank(text[at]))
      ++at;
    if (at == text.size())
      break;
    if (text[at] == ',') {
      ++at;
      continue;
    }
    TOptionField field;
    field.at = at;
    const std::size_t nameEnd = text.find_first_of("=,", at);
    std::string_view name =
        text.substr(at, nameEnd == std::string_view::npos ? nameEnd : nameEnd - at);
    while (!name.empty() && isBlank(name.back()))
      name.remove_suffix(1);
    field.name = name;
    at = nameEnd == std::string_view::npos ? text.size() : nameEnd;
    if (at < text.size() && text[at] == '=') {
      ++at;
      std::string value;
      if (at < text.size() && text[at] == '"') {
        if (!readQuoted(text, at, value, problem))
          return false;
        while (at < text.size() && isBlank(text[at]))
          ++at;
        if (at < text.size() && text[at] != ',') {
          problem = {"expected ',' after the closing \" of " + field.name + "=", at};
          return false;
        }
      } else {
        const std::size_t end = text.find(',', at);
        value = text.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? text.size() : end;
      }
      field.value = std::move(value);
    }
    if (field.name.empty()) {
      problem = {"expected a field name before '='", field.at};
      return false;
    }
    fields.push_back(std::move(field));
    ++at; // the ','
  }
  return true;
}

std::string optionValue(std::string_view value) {
  return quotedWhereNeeded(value, false);
}

std::string singleOptionValue(std::string_view value) {
  return quotedWhereNeeded(value, true);
}

std::optional<std::int32_t> readInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  std::int32_t value = 0;
  if (text.empty() || text.front() == '+')
    return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<bool> readYesOrNo(std::string_view text) {
  for (const std::string_view yes : {"yes", "true", "on", "1"})
    if (sameName(text, yes))
      return true;
  for (const std::string_view no : {"no", "false", "off", "0"})
    if (sameName(text, no))
      return false;
  return std::nullopt;
}

bool readOptionValue(std::string_view text, std::string& value, TOptionProblem& problem) {
  value.clear();
  if (text.empty() || text.front() != '"') {
    value = text;
    return true;
  }
  std::size_t at = 0;
  if (!readQuoted(text, at, value, problem))
    return false;
  while (at < text.size() && isBlank(text[at]))
    ++at;
  if (at < text.size()) {
    problem = {"expected nothing after the closing \"", at};
    return false;
  }
  return true;
}

namespace {

std::string quotedWhereNeeded(std::string_view value, bool commaStands) {
  // A line of a recipe that ends in ',' goes on in the next: a value may not end in one.
  bool asItStands = value.empty() || (value.front() != '"' && !isBlank(value.front()) &&
                                      !isBlank(value.back()) && value.back() != ',');
  for (std::size_t at = 0; asItStands && at < value.size();) {
    const utf8::Step step = utf8::decode(value, at);
    asItStands = step.cp >= 0 && showsAsItself(step.cp) && (commaStands || value[at] != ',');
    at += step.length;
  }
  if (asItStands)
    return std::string(value);

  std::string quoted = "\"";
  for (std::size_t at = 0; at < value.size();) {
    const utf8::Step step = utf8::decode(value, at);
    const char c = value[at];
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (step.cp >= 0 && showsAsItself(step.cp)) {
      quoted.append(value.substr(at, step.length));
    } else {
      for (std::size_t i = 0; i < step.length; ++i) {
        const auto byte = static_cast<unsigned char>(value[at + i]);
        quoted += "\\x";
        quoted += kUpperHexDigits[byte >> 4];
        quoted += kUpperHexDigits[byte & 15];
      }
    }
    at += step.length;
  }
  quoted += '"';
  return quoted;
}

} // namespace

} // namespace tessik
