#include "engine/text_format.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/list_object.h"
#include "model/parameter_entries.h"
#include "model/pattern_entries.h"
#include "model/settings_store.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessik {
namespace {

// Every kind of line end, blank lines, blanks at both ends, tabs, backspaces, a long line,
// accents and wide characters in UTF-8, and words a search or a pattern finds.
const std::string kSample =
    "  The cat sat\ton the mat  \r\n"
    "\r\n"
    "caf\xC3\xA9 cr\xC3\xA8me \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E and a dog\n"
    "\tindented\b\bx with a cat and another cat, then more words to make a line longer than the "
    "widths of wrapping and centring so that they cut it in several places\r"
    "lone CR line   \r"
    "\n"
    "UPPER lower MiXeD 123 \x1B[1mbold\x1B[0m end\r\n"
    "last line without an end \t";

// The places a file is cut: after an LF, and after a CR not followed by one.
std::vector<std::size_t> lineBoundaries(std::string_view text) {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i - 1] == '\n' || (text[i - 1] == '\r' && text[i] != '\n'))
      cuts.push_back(i);
  return cuts;
}

// The tail of the chains: keeps what it is given while `into` is set.
class TKeptOutput : public TFilter {
public:
  bool write(std::string_view chunk) override {
    if (into)
      into->append(chunk);
    return true;
  }
  std::string* into = nullptr;
};

// The entries' filters (the first in front) over `pieces`, each piece an input of its own, as
// the helpers of a split file convert them (a piece after the first behind the text's first
// line, whose result is dropped); the results joined.
std::string convertPieces(const std::vector<TListObject*>& entries, TTextMode mode,
                          const std::vector<std::string_view>& pieces) {
  TChainContext context;
  context.textMode = mode;
  std::string output;
  auto tail = std::make_unique<TKeptOutput>();
  TKeptOutput& kept = *tail;
  std::unique_ptr<TFilter> chain = std::move(tail);
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    chain = (*entry)->buildFilters(std::move(chain), context);
  TSilentProgressSink sink;
  chain->attachProgress(&sink);
  chain->beginRun();
  const TTextFormat format = detectTextFormat(kSample, true);
  const std::string_view firstLine =
      std::string_view(kSample).substr(0, lineBoundaries(kSample)[0]);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    chain->setInputName("/data/input.txt");
    if (mode == TTextMode::Detect)
      chain->setTextFormat(format);
    chain->beginFile();
    chain->openOutput("/data/input.txt");
    if (i > 0) {
      kept.into = nullptr;
      chain->write(firstLine);
    }
    kept.into = &output;
    chain->write(pieces[i]);
    chain->endOfFile(false);
  }
  chain->endRun();
  return output;
}

// False when some cut at a line boundary changes the bytes.
bool sameInPieces(const std::vector<TListObject*>& entry, TTextMode mode, std::string& where) {
  const std::string whole = convertPieces(entry, mode, {kSample});
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  const std::string_view text(kSample);
  for (std::size_t cut : lineBoundaries(text)) {
    if (const std::string pieces =
            convertPieces(entry, mode, {text.substr(0, cut), text.substr(cut)});
        pieces != whole) {
      where = "cut at " + std::to_string(cut) + ": " + ::testing::PrintToString(pieces) +
              " against " + ::testing::PrintToString(whole);
      return false;
    }
    lines.push_back(text.substr(start, cut - start));
    start = cut;
  }
  lines.push_back(text.substr(start));
  if (convertPieces(entry, mode, lines) != whole) {
    where = "every line apart";
    return false;
  }
  return true;
}

std::vector<std::unique_ptr<TListObject>> entriesToCheck(TSettingsStore& settings) {
  std::vector<std::unique_ptr<TListObject>> entries;
  for (const TConversion& conversion : conversions())
    entries.push_back(std::make_unique<TDescriptionObject>(conversion.id));
  for (const TMenuItem& item : menuItems())
    entries.push_back(newEntry(item, settings));
  auto search = std::make_unique<TSearchObject>(settings);
  search->searchString = "cat";
  search->replaceString = "big dog";
  entries.push_back(std::move(search));
  auto wholeWord = std::make_unique<TSearchObject>(settings);
  wholeWord->searchString = "CAT";
  wholeWord->replaceString = "x";
  wholeWord->wholeWord = true;
  entries.push_back(std::move(wholeWord));
  for (TPatternMode mode : {TPatternMode::Replace, TPatternMode::OnlyShow, TPatternMode::Remove}) {
    auto pattern = std::make_unique<TPatternObject>(mode, settings);
    pattern->pattern = "^ *(c[a-z]+)|dog$";
    pattern->replacement = "<\\1>";
    entries.push_back(std::move(pattern));
  }
  for (std::int32_t from = 0; from <= 2; ++from) {
    for (std::int32_t to = -1; to <= 3; ++to) {
      for (bool removeBad : {false, true}) {
        auto eol = std::make_unique<TEOLObject>(settings);
        eol->convertFrom = from;
        eol->convertTo = to;
        eol->removeBad = removeBad;
        entries.push_back(std::move(eol));
      }
    }
  }
  return entries;
}

TEST(LineWork, EveryEntrySoMarkedGivesTheSameBytesCutAtAnyLineEnd) {
  // Alone and after a conversion that sees where lines end; one that keeps line ends also before
  // such conversions: what it makes of a piece must end where a line ends, so that the next
  // conversion sees the same lines.
  TMemorySettingsStore settings;
  TDescriptionObject trailingBlanks(11);
  TStringObject lineEnds(3, settings);
  lineEnds.text = " <";
  int checked = 0;
  for (const std::unique_ptr<TListObject>& entry : entriesToCheck(settings)) {
    const TLineWork work = entry->lineWork();
    if (work == TLineWork::AcrossLines)
      continue;
    ++checked;
    std::vector<std::vector<TListObject*>> lists = {{entry.get()}, {&trailingBlanks, entry.get()}};
    if (work == TLineWork::KeepsLineEnds) {
      lists.push_back({entry.get(), &trailingBlanks});
      lists.push_back({entry.get(), &lineEnds});
    }
    for (const std::vector<TListObject*>& list : lists) {
      for (TTextMode mode : {TTextMode::Windows, TTextMode::Unix, TTextMode::Detect}) {
        std::string where;
        EXPECT_TRUE(sameInPieces(list, mode, where))
            << entry->title() << " (" << entry->kind().name << ") in a list of " << list.size()
            << ", text mode " << static_cast<int>(mode) << ": " << where;
      }
    }
  }
  EXPECT_GT(checked, 30);
}

TEST(LineWork, TheCheckTellsAConversionAcrossLinesApart) {
  // Line numbers, text at the end of the file and hex encoding carry state across lines.
  TMemorySettingsStore settings;
  TLineNumberObject numbers(settings);
  TStringObject fileEnd(2, settings);
  fileEnd.text = "tail";
  TDescriptionObject hex(21);
  for (TListObject* entry : std::initializer_list<TListObject*>{&numbers, &fileEnd, &hex}) {
    std::string where;
    EXPECT_EQ(entry->lineWork(), TLineWork::AcrossLines) << entry->title();
    EXPECT_FALSE(sameInPieces({entry}, TTextMode::Windows, where)) << entry->title();
  }
}

} // namespace
} // namespace tessik
