#include "run/editorconfig_style.h"

#include "engine/utf8.h"
#include "filters/charset_conversion.h"
#include "filters/eol_conversion.h"
#include "filters/text_insertion.h"
#include "filters/whitespace_filters.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tessik {

namespace {

const std::string* valueOf(const std::vector<TEditorConfigProperty>& properties,
                           std::string_view name) {
  for (const TEditorConfigProperty& property : properties)
    if (property.name == name)
      return &property.value;
  return nullptr;
}

// A width of 1 to kWidestTabStop columns, or none.
std::optional<std::int32_t> widthOf(const std::string* value) {
  if (!value || value->empty() || value->size() > 3 ||
      !std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const std::int32_t width = std::stoi(*value);
  if (width < 1 || width > kWidestTabStop)
    return std::nullopt;
  return width;
}

// A charset EditorConfig names, as the charset conversion names it.
struct TargetSet {
  std::string_view property;
  std::string_view converter;
  bool wide;
};

constexpr std::array kTargetSets{
    TargetSet{"latin1", "ISO-8859-1", false},
    TargetSet{"utf-8", "UTF-8", false},
    TargetSet{"utf-8-bom", "UTF-8-BOM", false},
    // Written with a byte order mark: without one nothing, not even the next run, could tell
    // the file is UTF-16.
    TargetSet{"utf-16le", "UTF-16LE-BOM", true},
    TargetSet{"utf-16be", "UTF-16BE-BOM", true},
};

const TargetSet* targetSet(std::string_view property) {
  for (const TargetSet& set : kTargetSets)
    if (set.property == property)
      return &set;
  return nullptr;
}

bool isWide(TTextSet set) {
  return set == TTextSet::Utf16Le || set == TTextSet::Utf16Be || set == TTextSet::Utf32Le ||
         set == TTextSet::Utf32Be;
}

// The file is in the set the property names already.
bool alreadyIn(TTextSet set, std::string_view property) {
  switch (set) {
  case TTextSet::Ascii:
    return property == "latin1" || property == "utf-8";
  case TTextSet::Utf8:
    return property == "utf-8";
  case TTextSet::Utf8Bom:
    return property == "utf-8-bom";
  case TTextSet::Latin1:
    return property == "latin1";
  case TTextSet::Utf16Le:
    return property == "utf-16le";
  case TTextSet::Utf16Be:
    return property == "utf-16be";
  default:
    return false;
  }
}

// The source the charset conversion reads the file's bytes as.
std::string sourceOf(TTextSet set) {
  switch (set) {
  case TTextSet::Latin1:
    return "ISO-8859-1";
  case TTextSet::Ascii:
  case TTextSet::Utf8:
    return "UTF-8";
  default:
    return std::string(kCharsetFromBom);
  }
}

// The set a wide file is written back in after its text went through UTF-8.
std::string wideTargetOf(TTextSet set) {
  switch (set) {
  case TTextSet::Utf16Le:
    return "UTF-16LE-BOM";
  case TTextSet::Utf16Be:
    return "UTF-16BE-BOM";
  case TTextSet::Utf32Le:
    return "UTF-32LE-BOM";
  default:
    return "UTF-32BE-BOM";
  }
}

// One step of the charset conversion.
struct CharsetStep {
  std::string from;
  std::string to;
  bool given() const { return !from.empty(); }
};

// The conversions one set builds, by value, so that its chain can be built on any thread.
struct StyleChain {
  CharsetStep before;
  bool trim = false;
  std::optional<TIndentStyle> indent;
  std::int32_t tabWidth = 0;
  bool finalNewline = false;
  std::string lineEnd;
  CharsetStep after;

  std::string key() const {
    std::string key;
    if (before.given())
      key += "from " + before.from + " to " + before.to + ";";
    if (trim)
      key += "trim;";
    if (indent)
      key += (*indent == TIndentStyle::Tabs ? "tabs " : "spaces ") + std::to_string(tabWidth) + ";";
    if (finalNewline)
      key += "final;";
    if (!lineEnd.empty())
      key += "line end " + std::to_string(lineEnd.size()) + std::to_string(lineEnd.back()) + ";";
    if (after.given())
      key += "then from " + after.from + " to " + after.to + ";";
    return key;
  }

  std::unique_ptr<TFilter> build(std::unique_ptr<TFilter> next) const {
    if (after.given())
      next = std::make_unique<TConvertCharset>(std::move(next), after.from, after.to,
                                               TUnconvertible::Report);
    if (!lineEnd.empty())
      next = std::make_unique<TAutoConversion>(std::move(next), lineEnd);
    if (finalNewline)
      next = std::make_unique<TAddFinalLineEnd>(std::move(next));
    if (indent)
      next = std::make_unique<TLeadingIndentation>(std::move(next), *indent, tabWidth);
    if (trim)
      next = std::make_unique<TRemoveBlanksFromEOL>(std::move(next));
    if (before.given())
      next = std::make_unique<TConvertCharset>(std::move(next), before.from, before.to,
                                               TUnconvertible::Report);
    return next;
  }
};

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts)
    text += (text.empty() ? "" : ", ") + part;
  return text;
}

} // namespace

bool TFileStyle::asksNothing() const {
  return lineEnd == LineEnd::Keep && !trimTrailingBlanks && !finalNewline && !indent &&
         charset.empty();
}

bool isMakeFileName(std::string_view name) {
  for (std::string_view make : {"Makefile", "makefile", "GNUmakefile"})
    if (name == make ||
        (name.starts_with(make) && name.size() > make.size() && name[make.size()] == '.'))
      return true;
  return name.ends_with(".mk") || name.ends_with(".mak") || name.ends_with(".make");
}

TFileStyle styleFromProperties(const std::vector<TEditorConfigProperty>& properties,
                               std::string_view fileName) {
  TFileStyle style;
  if (const std::string* charset = valueOf(properties, "charset"); charset && targetSet(*charset)) {
    style.charset = *charset;
    style.applied.push_back("charset=" + *charset);
  }
  if (const std::string* trim = valueOf(properties, "trim_trailing_whitespace");
      trim && *trim == "true") {
    style.trimTrailingBlanks = true;
    style.applied.emplace_back("trim_trailing_whitespace=true");
  }
  if (const std::string* indent = valueOf(properties, "indent_style");
      indent && (*indent == "tab" || *indent == "space")) {
    const std::optional<std::int32_t> width = widthOf(valueOf(properties, "tab_width"));
    const bool spaces = *indent == "space";
    if (width && !(spaces && isMakeFileName(fileName))) {
      style.indent = spaces ? TIndentStyle::Spaces : TIndentStyle::Tabs;
      style.tabWidth = *width;
      style.applied.push_back("indent_style=" + *indent + ", tab_width=" + std::to_string(*width));
    }
  }
  if (const std::string* final = valueOf(properties, "insert_final_newline");
      final && *final == "true") {
    style.finalNewline = true;
    style.applied.emplace_back("insert_final_newline=true");
  }
  if (const std::string* eol = valueOf(properties, "end_of_line")) {
    if (*eol == "lf")
      style.lineEnd = TFileStyle::LineEnd::LF;
    else if (*eol == "crlf")
      style.lineEnd = TFileStyle::LineEnd::CRLF;
    else if (*eol == "cr")
      style.lineEnd = TFileStyle::LineEnd::CR;
    if (style.lineEnd != TFileStyle::LineEnd::Keep)
      style.applied.push_back("end_of_line=" + *eol);
  }
  return style;
}

namespace {

// Tells a file's set from its bytes, fed in blocks (every block but the last a multiple of four
// bytes long, so that the units of a wide text never straddle two).
class TextScan {
public:
  void feed(std::string_view block, bool last) {
    if (first_) {
      first_ = false;
      startWith(block);
      block.remove_prefix(std::min(skip_, block.size()));
    }
    if (unit_ > 0) {
      scanWide(block);
      return;
    }
    if (facts_.set == TTextSet::Unknown || facts_.set == TTextSet::Latin1)
      return;
    carry_.append(block);
    const std::string_view text = carry_;
    const std::size_t complete = last ? text.size() : utf8::completePrefix(text);
    scanUtf8(text.substr(0, complete));
    carry_.erase(0, complete);
  }

  TTextFacts facts() const {
    TTextFacts facts = facts_;
    if (unit_ == 0 && facts.set != TTextSet::Unknown && facts.set != TTextSet::Latin1)
      facts.set = bom_ ? TTextSet::Utf8Bom : ascii_ ? TTextSet::Ascii : TTextSet::Utf8;
    return facts;
  }

private:
  void startWith(std::string_view bytes) {
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
      wide(TTextSet::Utf32Le, 4, false);
    else if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
      wide(TTextSet::Utf32Be, 4, true);
    else if (bytes.starts_with("\xFF\xFE"))
      wide(TTextSet::Utf16Le, 2, false);
    else if (bytes.starts_with("\xFE\xFF"))
      wide(TTextSet::Utf16Be, 2, true);
    else if (bytes.starts_with("\xEF\xBB\xBF")) {
      bom_ = true;
      skip_ = 3;
    }
  }

  void wide(TTextSet set, std::size_t unit, bool bigEndian) {
    facts_.set = set;
    unit_ = unit;
    skip_ = unit;
    bigEndian_ = bigEndian;
  }

  // Every character below U+0100 has its high bytes zero (a surrogate half never has).
  void scanWide(std::string_view block) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    for (std::size_t at = 0; at + unit_ <= block.size() && facts_.fitsLatin1; at += unit_)
      for (std::size_t high = 0; high + 1 < unit_; ++high)
        if (bytes[at + (bigEndian_ ? high : unit_ - 1 - high)] != 0)
          facts_.fitsLatin1 = false;
  }

  void scanUtf8(std::string_view text) {
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
      facts_.set = TTextSet::Unknown;
      return;
    }
    if (!utf8::isValid(text)) {
      facts_.set = bom_ ? TTextSet::Unknown : TTextSet::Latin1;
      return;
    }
    for (const char c : text) {
      const auto b = static_cast<unsigned char>(c);
      ascii_ = ascii_ && b < 0x80;
      // Lead bytes C2 and C3 start U+0080 to U+00FF; a higher one starts a later character.
      facts_.fitsLatin1 = facts_.fitsLatin1 && b < 0xC4;
    }
  }

  TTextFacts facts_;
  bool first_ = true;
  bool bom_ = false;
  bool ascii_ = true;
  std::size_t skip_ = 0;
  std::size_t unit_ = 0;
  bool bigEndian_ = false;
  std::string carry_;
};

} // namespace

TTextFacts textFactsOf(std::string_view bytes) {
  TextScan scan;
  scan.feed(bytes, true);
  return scan.facts();
}

TTextFacts textFactsOf(const std::string& path, bool wholeFile) {
  TInputFile input;
  input.open(path);
  std::string block(wholeFile ? 65536 : 4, '\0');
  TextScan scan;
  for (;;) {
    const std::size_t got = input.read(block.data(), block.size());
    const bool last = got < block.size() || !wholeFile;
    scan.feed(std::string_view(block.data(), got), last);
    if (last)
      break;
  }
  const TTextFacts facts = scan.facts();
  // Only a wide set is told by its byte order mark alone.
  if (!wholeFile && !isWide(facts.set))
    return {};
  return facts;
}

TPerFileConversions::Choice conversionsFor(const TFileStyle& style, const TTextFacts& facts,
                                           const std::string& path) {
  TPerFileConversions::Choice choice;
  if (style.asksNothing())
    return choice;
  StyleChain chain;
  chain.trim = style.trimTrailingBlanks;
  chain.indent = style.indent;
  chain.tabWidth = style.tabWidth;
  chain.finalNewline = style.finalNewline;
  switch (style.lineEnd) {
  case TFileStyle::LineEnd::LF:
    chain.lineEnd = "\n";
    break;
  case TFileStyle::LineEnd::CRLF:
    chain.lineEnd = "\r\n";
    break;
  case TFileStyle::LineEnd::CR:
    chain.lineEnd = "\r";
    break;
  case TFileStyle::LineEnd::Keep:
    break;
  }
  const bool textConversions =
      chain.trim || chain.indent || chain.finalNewline || !chain.lineEnd.empty();
  const bool wide = isWide(facts.set);

  std::vector<std::string> applied = style.applied;
  const TargetSet* target = style.charset.empty() ? nullptr : targetSet(style.charset);
  if (target && facts.set == TTextSet::Unknown) {
    choice.problems.push_back("Not converted to " + style.charset + ": the character set of " +
                              path + " cannot be told");
    target = nullptr;
  } else if (target && target->property == "latin1" && !facts.fitsLatin1) {
    choice.problems.push_back("Not converted to latin1: " + path +
                              " holds characters that latin1 lacks");
    target = nullptr;
  }
  if (!target && !style.charset.empty())
    std::erase(applied, "charset=" + style.charset);
  if (target && alreadyIn(facts.set, target->property))
    target = nullptr;

  if (target && !target->wide) {
    chain.before = {sourceOf(facts.set), std::string(target->converter)};
  } else if (target && wide && textConversions) {
    chain.before = {sourceOf(facts.set), "UTF-8"};
    chain.after = {"UTF-8", std::string(target->converter)};
  } else if (target && wide) {
    chain.before = {sourceOf(facts.set), std::string(target->converter)};
  } else if (target) {
    chain.after = {sourceOf(facts.set), std::string(target->converter)};
  } else if (wide && textConversions) {
    // The other conversions work on single bytes: a wide file goes through UTF-8 and back.
    chain.before = {sourceOf(facts.set), "UTF-8"};
    chain.after = {"UTF-8", wideTargetOf(facts.set)};
  }
  choice.key = chain.key();
  if (choice.key.empty())
    return choice;
  choice.build = [chain](std::unique_ptr<TFilter> next) { return chain.build(std::move(next)); };
  choice.applied = joined(applied);
  return choice;
}

TPerFileConversions::Choice TEditorConfigConversions::choose(const std::string& path) const {
  const TEditorConfigReading reading = readEditorConfig(path);
  if (!reading.problem.empty()) {
    Choice choice;
    if (firstProblemOf(reading.problemFile.empty() ? reading.problem : reading.problemFile))
      choice.problems.push_back(reading.problem + "; the files it concerns are left as they are");
    return choice;
  }
  const TFileStyle style = styleFromProperties(reading.properties, extractFileName(path));
  if (style.asksNothing())
    return {};
  TTextFacts facts;
  try {
    facts = textFactsOf(path, !style.charset.empty());
  } catch (const TFileError&) {
    // The conversion itself reports what keeps the file from being read.
  }
  return conversionsFor(style, facts, path);
}

bool TEditorConfigConversions::firstProblemOf(const std::string& file) const {
  const std::lock_guard lock(mutex_);
  return reported_.insert(file).second;
}

} // namespace tessik
