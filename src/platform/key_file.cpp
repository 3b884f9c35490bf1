/*
 * Reads and edits text made of [group] headers and key=value lines, kept as one string rather than
 * parsed into a table. Lookups and edits go through walkLines, which splits the text afresh on
 * each call and hands every line with its group to a callback. Edits build a new string and
 * replace text_ only after the walk, because the lines' views point into the old one. Values are
 * stored escaped; the free functions at the end convert them.
 */
#include "platform/key_file.h"

namespace tessik {

namespace {

// The '\r' is cut at the end only, so text with "\r\n" line ends gives the same keys and values as
// text with '\n'.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// One line of the text, as the walk over it sees it.
struct TLine {
  std::size_t start = 0;
  std::size_t end = 0;  // before the '\n'
  std::size_t next = 0; // after the '\n'
  std::string_view group;
  std::string_view key; // empty for headers, comments and blank lines
  std::string_view value;
  bool isHeader = false;
};

// Calls `visit` for every line with the group it belongs to; stops when `visit` returns false.
template <typename Visit> void walkLines(std::string_view text, Visit&& visit) {
  std::string_view group;
  std::size_t start = 0;
  while (start < text.size()) {
    TLine line;
    line.start = start;
    line.end = text.find('\n', start);
    // Without a final '\n', next equals end: in "a=1\nb=2" the lines have start, end and next of
    // 0, 3, 4 and 4, 7, 7. setRawValue relies on this to spot an unfinished last line.
    line.next = line.end == std::string_view::npos ? text.size() : line.end + 1;
    if (line.end == std::string_view::npos)
      line.end = text.size();
    const std::string_view content = trimmed(text.substr(start, line.end - start));
    if (content.starts_with('[') && content.ends_with(']')) {
      group = content.substr(1, content.size() - 2);
      line.isHeader = true;
    } else if (!content.empty() && content.front() != '#') {
      // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c".
      const std::size_t equals = content.find('=');
      if (equals != std::string_view::npos) {
        line.key = trimmed(content.substr(0, equals));
        line.value = trimmed(content.substr(equals + 1));
      }
    }
    // Set after the header check, so a header already carries its own group; lines before the
    // first header have an empty one.
    line.group = group;
    if (!visit(line))
      return;
    start = line.next;
  }
}

} // namespace

// Looks only in the first group of that name and takes the first line with the key; the next
// header, even one repeating the name, ends the search. A key with nothing after '=' gives an
// empty string, not none.
std::optional<std::string> TKeyFile::rawValue(std::string_view group, std::string_view key) const {
  std::optional<std::string> found;
  bool groupSeen = false;
  bool inFirstGroup = false;
  walkLines(text_, [&](const TLine& line) {
    if (line.isHeader) {
      if (inFirstGroup)
        return false;
      inFirstGroup = !groupSeen && line.group == group;
      groupSeen = groupSeen || inFirstGroup;
      return true;
    }
    if (inFirstGroup && line.key == key) {
      found = std::string(line.value);
      return false;
    }
    return true;
  });
  return found;
}

std::optional<std::string> TKeyFile::value(std::string_view group, std::string_view key) const {
  auto raw = rawValue(group, key);
  if (raw)
    *raw = unescapeKeyFileValue(*raw);
  return raw;
}

bool TKeyFile::isTrue(std::string_view group, std::string_view key) const {
  const auto raw = rawValue(group, key);
  return raw && *raw == "true";
}

bool TKeyFile::hasGroup(std::string_view group) const {
  bool found = false;
  walkLines(text_, [&](const TLine& line) {
    found = line.isHeader && line.group == group;
    return !found;
  });
  return found;
}

// `value` is written as given, so it must already be escaped.
void TKeyFile::setRawValue(std::string_view group, std::string_view key, std::string_view value) {
  const std::string newLine = std::string(key) + "=" + std::string(value) + "\n";
  std::string out;
  out.reserve(text_.size() + newLine.size() + group.size() + 4);
  bool replaced = false;
  bool inGroup = false;
  int groupsSeen = 0;
  std::size_t insertAt = std::string::npos; // after the first such group's header or last key
  walkLines(text_, [&](const TLine& line) {
    if (line.isHeader) {
      inGroup = line.group == group;
      groupsSeen += inGroup ? 1 : 0;
    }
    if (inGroup && !line.isHeader && line.key == key) {
      if (!replaced)
        out += newLine; // repeated lines of the key go: one value remains
      replaced = true;
      return true;
    }
    out.append(text_, line.start, line.next - line.start);
    if (line.next == line.end)
      out += '\n'; // a last line without its line end
    // Blank and comment lines don't move the insertion point, so a new key lands before the blank
    // line that closes the group: adding x=2 to A in "[A]\nk=1\n\n[B]\n" gives
    // "[A]\nk=1\nx=2\n\n[B]\n".
    if (inGroup && groupsSeen == 1 && (line.isHeader || !line.key.empty()))
      insertAt = out.size();
    return true;
  });
  if (!replaced) {
    if (insertAt != std::string::npos) {
      out.insert(insertAt, newLine);
    } else {
      if (!out.empty())
        out += '\n';
      out += "[" + std::string(group) + "]\n" + newLine;
    }
  }
  text_ = std::move(out);
}

// Drops every line with the key in all groups of that name; the other lines are copied byte for
// byte.
void TKeyFile::removeKey(std::string_view group, std::string_view key) {
  std::string out;
  out.reserve(text_.size());
  walkLines(text_, [&](const TLine& line) {
    if (!(line.group == group && !line.isHeader && line.key == key))
      out.append(text_, line.start, line.next - line.start);
    return true;
  });
  text_ = std::move(out);
}

// A leading space becomes "\s" because trimming would cut it on reading; inner spaces stay, so " a
// b" becomes "\sa b".
std::string escapeKeyFileValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == ' ' && i == 0)
      out += "\\s";
    else
      out += c;
  }
  return out;
}

std::string unescapeKeyFileValue(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 >= raw.size()) {
      out += raw[i];
      continue;
    }
    const char next = raw[++i];
    switch (next) {
    case 's':
      out += ' ';
      break;
    case 'n':
      out += '\n';
      break;
    case 't':
      out += '\t';
      break;
    case 'r':
      out += '\r';
      break;
    case '\\':
      out += '\\';
      break;
    default:
      // An unknown escape keeps its backslash, so "\;" comes through unchanged.
      out += '\\';
      out += next;
    }
  }
  return out;
}

// "a;b\;c;" gives "a" and "b;c". Empty items between separators are kept, but a final ';' adds
// none; escapes other than "\;" are left as they are.
std::vector<std::string> splitKeyFileList(std::string_view raw) {
  std::vector<std::string> items;
  std::string item;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == ';') {
      item += ';';
      ++i;
    } else if (raw[i] == ';') {
      items.push_back(std::move(item));
      item.clear();
    } else {
      item += raw[i];
    }
  }
  if (!item.empty())
    items.push_back(std::move(item));
  return items;
}

} // namespace tessik
