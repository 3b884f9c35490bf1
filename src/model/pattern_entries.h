#pragma once

#include "model/list_object.h"

#include <cstdint>
#include <string>

namespace tessik {

/// What a pattern entry does with the lines of its text.
enum class TPatternMode : std::int32_t {
  Replace = 0,  ///< "Replace pattern": the matches in each line are replaced
  OnlyShow = 1, ///< "Only show lines matching" (`grep`)
  Remove = 2,   ///< "Remove lines matching" (`grep -v`)
};

/// A regular expression applied to each line: replaced by a text with group references, or
/// deciding which lines stay. The mode is fixed at creation; each mode remembers its own pattern
/// (and the replacement), the options are shared. Builds nothing for an empty pattern. A pattern
/// that does not compile is kept as typed and reported through problem(); the list never runs it.
/// Lists holding such an entry are filter list files of the newer version.
class TPatternObject : public TListObject {
public:
  TPatternObject(TPatternMode mode, TSettingsStore& settings);
  explicit TPatternObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }
  /// "regex" for a replacement, "linepattern" for the modes that keep or drop lines.
  std::string_view pageName() const override;

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  /// Each line is matched apart, without its line end.
  TLineWork lineWork() const override { return TLineWork::KeepsLineEnds; }
  int fileVersionNeeded() const override;
  std::string problem(TTextMode textMode) const override;

  TPatternMode patternMode() const { return static_cast<TPatternMode>(mode); }

  std::int32_t mode = 0;
  std::string pattern;
  std::string replacement;
  bool ignoreCase = false;
  bool wholeLine = false;
  bool firstMatchOnly = false;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

} // namespace tessik
