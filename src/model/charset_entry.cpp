#include "model/charset_entry.h"

#include "filters/charset_conversion.h"
#include "model/component_stream.h"

namespace tessik {

TCharsetObject::TCharsetObject() {
  fromCharset = "UTF-8";
  toCharset = "UTF-8";
  onError = static_cast<std::int32_t>(TUnconvertible::Report);
  recallFromSettings();
}

TCharsetObject::TCharsetObject(std::string from, std::string to, std::int32_t onError)
    : fromCharset(std::move(from)), toCharset(std::move(to)), onError(onError) {}

std::vector<TListObject::Binding> TCharsetObject::bindings() {
  return {{"fromCharset", "fromCharset", &fromCharset, kShortTextLength},
          {"toCharset", "toCharset", &toCharset, kShortTextLength},
          {"charsetErrors", "charsetErrors", &onError}};
}

std::string TCharsetObject::title() const {
  return "Convert character set - " + fromCharset + " to " + toCharset;
}

std::unique_ptr<TFilter> TCharsetObject::add_filter(std::unique_ptr<TFilter> next,
                                                    const TChainContext&) {
  const TUnconvertible unconvertible = onError == 1   ? TUnconvertible::ReplacementCharacter
                                       : onError == 2 ? TUnconvertible::Report
                                                      : TUnconvertible::QuestionMark;
  return std::make_unique<TConvertCharset>(std::move(next), fromCharset, toCharset, unconvertible);
}

void TCharsetObject::writeData(TStreamWriter& writer) const {
  writer.writeText(fromCharset);
  writer.writeText(toCharset);
  writer.writeInteger(onError);
}

void TCharsetObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  fromCharset = reader.readText();
  toCharset = reader.readText();
  onError = reader.readInteger();
}

} // namespace tessik
