#include "model/charset_entry.h"

#include "filters/charset_conversion.h"
#include "model/filter_list_document.h"

namespace tessik {

namespace {

// What becomes of what cannot be converted, by TUnconvertible's numbers.
constexpr std::string_view kUnconvertibleChoices[] = {"question-mark", "fffd", "report"};

std::vector<ControlLayout> charsetControls() {
  return {ControlLayout::edit("fromCharset", "&From character set (BOM: from the byte order mark)"),
          ControlLayout::edit("toCharset", "&To character set (NAME-BOM: with a byte order mark)"),
          ControlLayout::radioGroup("charsetErrors", " What cannot be converted ",
                                    {"Replace with ?", "Replace with U+FFFD",
                                     "Report with its line", "Leave the file as it is"})};
}

constexpr TPageDefinition kPages[] = {{"charset", charsetControls}};

} // namespace

const TEntryKind TCharsetObject::entryKind = {
    .name = "charset",
    .className = "TCharsetObject",
    .propertyName = "CharsetObject",
    .pages = kPages,
    .readFromFile = readFromFile<TCharsetObject>,
    .makeNew = makeNew<TCharsetObject>,
};

TCharsetObject::TCharsetObject(TSettingsStore& settings) {
  fromCharset = "UTF-8";
  toCharset = "UTF-8";
  onError = static_cast<std::int32_t>(TUnconvertible::LeaveInput);
  recall(settings);
}

TCharsetObject::TCharsetObject(std::string from, std::string to, std::int32_t onError)
    : fromCharset(std::move(from)), toCharset(std::move(to)), onError(onError) {}

template <class Self> TFieldListOf<Self> charsetFields(Self& self) {
  return {{.value = &self.fromCharset,
           .control = "fromCharset",
           .remembered = "fromCharset",
           .maxLength = kShortTextLength,
           .name = "from"},
          {.value = &self.toCharset,
           .control = "toCharset",
           .remembered = "toCharset",
           .maxLength = kShortTextLength,
           .name = "to"},
          {.value = &self.onError,
           .control = "charsetErrors",
           .remembered = "charsetErrors",
           .name = "unconvertible",
           .choices = kUnconvertibleChoices}};
}

TFieldList TCharsetObject::fields() {
  return charsetFields(*this);
}

TConstFieldList TCharsetObject::fields() const {
  return charsetFields(*this);
}

std::string TCharsetObject::title() const {
  return "Convert character set - " + fromCharset + " to " + toCharset;
}

std::unique_ptr<TFilter> TCharsetObject::buildFilters(std::unique_ptr<TFilter> next,
                                                      const TChainContext&) {
  const TUnconvertible unconvertible = onError == 1   ? TUnconvertible::ReplacementCharacter
                                       : onError == 2 ? TUnconvertible::Report
                                       : onError == 3 ? TUnconvertible::LeaveInput
                                                      : TUnconvertible::QuestionMark;
  return std::make_unique<TConvertCharset>(std::move(next), fromCharset, toCharset, unconvertible);
}

std::string wideTextProblem(const TFilterListDocument& list) {
  const auto charsetAt = [&](int i) -> const TCharsetObject* {
    const TListObject& entry = list.entry(i);
    return &entry.kind() == &TCharsetObject::entryKind ? static_cast<const TCharsetObject*>(&entry)
                                                       : nullptr;
  };
  // The conversions stand between the input entry and the output entry.
  const int last = list.count() - 2;
  for (int i = 1; i <= last; ++i) {
    const TCharsetObject* charset = charsetAt(i);
    if (!charset)
      continue;
    if (i < last && !charsetAt(i + 1) && charsetIsWide(charset->toCharset))
      return charset->title() + ": \"" + list.entry(i + 1).title() + "\" after it would read " +
             charset->toCharset + " as bytes; put the character set entry last";
    if (i > 1 && !charsetAt(i - 1) && charsetIsWide(charset->fromCharset))
      return charset->title() + ": \"" + list.entry(i - 1).title() + "\" before it would read " +
             charset->fromCharset + " as bytes; put the character set entry first";
  }
  return {};
}

} // namespace tessik
