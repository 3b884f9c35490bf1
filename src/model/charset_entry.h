#pragma once

#include "model/list_object.h"

#include <cstdint>
#include <string>

namespace tessik {

/// Converts the text from one character set to another (TConvertCharset). The source may be
/// "BOM" (read from each input's byte order mark); `onError` is what happens to what cannot be
/// converted: 0 '?', 1 U+FFFD, 2 U+FFFD and a report with the line number, 3 nothing is
/// substituted: a file that would lose anything is left as it is and reported. A stored entry
/// keeps the value it was saved with, so a list that substituted goes on substituting; new
/// entries start with 3. A kind that came after the original format: a list holding one is saved
/// as filter list file version 14.
class TCharsetObject : public TListObject {
public:
  /// New entry: starts from the values last committed (UTF-8 to UTF-8, files that would lose
  /// anything left as they are).
  explicit TCharsetObject(TSettingsStore& settings);
  explicit TCharsetObject(FromFile) {}
  TCharsetObject(std::string from, std::string to, std::int32_t onError);

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  int fileVersionNeeded() const override { return 14; }

  std::string fromCharset;
  std::string toCharset;
  std::int32_t onError = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

class TFilterListDocument;

/// The problem of a list in which a conversion would read the bytes of UTF-16 or UTF-32 text as
/// characters: one that follows a character set entry writing such a set, or one that comes
/// before an entry reading it (only another character set entry may stand there). Names both
/// entries; empty when there is none.
std::string wideTextProblem(const TFilterListDocument& list);

} // namespace tessik
