#include "fake_editor_page.h"
#include "model/component_stream.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/parameter_entries.h"
#include "model/pattern_entries.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <optional>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

// Sets the fields directly on an entry made with fromFile, so no settings store is involved and
// the three flags stay false until a test sets them. The mode is kept as a plain integer, which
// lets a caller pass a value outside the enum, such as 7.
std::unique_ptr<TPatternObject> patternEntry(TPatternMode mode, std::string pattern,
                                             std::string replacement = {}) {
  auto entry = std::make_unique<TPatternObject>(fromFile);
  entry->mode = static_cast<std::int32_t>(mode);
  entry->pattern = std::move(pattern);
  entry->replacement = std::move(replacement);
  return entry;
}

// What the entry's filters make of `input`.
std::string convert(TListObject& entry, std::string_view input) {
  const testing::ChainBuilder build = [&entry](std::unique_ptr<TFilter> tail) {
    return entry.buildFilters(std::move(tail), TChainContext{});
  };
  return testing::runEverySplit(build, input).text();
}

TEST(PatternObject, BuildsTheFilterOfItsMode) {
  auto replace = patternEntry(TPatternMode::Replace, "(\\w+)@(\\w+)", "\\2 at $1");
  EXPECT_EQ(convert(*replace, "ann@home\r\nno\n"), "home at ann\r\nno\n");
  replace->firstMatchOnly = true;
  replace->pattern = "o";
  replace->replacement = "0";
  EXPECT_EQ(convert(*replace, "foo\n"), "f0o\n");
  auto keep = patternEntry(TPatternMode::OnlyShow, "^#");
  keep->ignoreCase = true;
  EXPECT_EQ(convert(*keep, "#a\nb\n#c"), "#a\n#c");
  auto drop = patternEntry(TPatternMode::Remove, "A+");
  drop->ignoreCase = true;
  drop->wholeLine = true;
  EXPECT_EQ(convert(*drop, "aaa\nab\nA\n"), "ab\n");
  // An empty pattern builds nothing, whatever the replacement.
  auto empty = patternEntry(TPatternMode::Replace, "", "x");
  auto tail = std::make_unique<TFilter>();
  TFilter* tailAddress = tail.get();
  EXPECT_EQ(empty->buildFilters(std::move(tail), TChainContext{}).get(), tailAddress);
}

TEST(PatternObject, Captions) {
  auto replace = patternEntry(TPatternMode::Replace, "a+", "b");
  EXPECT_EQ(replace->title(), "Replace pattern 'a+' with 'b'");
  replace->ignoreCase = true;
  replace->firstMatchOnly = true;
  EXPECT_EQ(replace->title(), "Replace pattern 'a+' with 'b' (ignore case, first match)");
  auto keep = patternEntry(TPatternMode::OnlyShow, "^x");
  keep->wholeLine = true;
  keep->firstMatchOnly = true; // means nothing for lines
  EXPECT_EQ(keep->title(), "Only show lines matching '^x' (whole line)");
  EXPECT_EQ(patternEntry(TPatternMode::Remove, "y")->title(), "Remove lines matching 'y'");
  EXPECT_EQ(patternEntry(static_cast<TPatternMode>(7), "y")->title(), "<error>");
}

TEST(PatternObject, ProblemsGiveTheReason) {
  EXPECT_EQ(patternEntry(TPatternMode::Replace, "a(b", "x")->problem(TTextMode::Windows),
            "Invalid pattern 'a(b': missing ): a(b");
  EXPECT_EQ(patternEntry(TPatternMode::OnlyShow, "[z-a]")->problem(TTextMode::Windows),
            "Invalid pattern '[z-a]': invalid character class range: z-a");
  EXPECT_EQ(patternEntry(TPatternMode::Replace, "(a)", "\\2")->problem(TTextMode::Windows),
            "The replacement refers to group 2, but the pattern has only 1 group");
  // The replacement means nothing to the line filters.
  EXPECT_EQ(patternEntry(TPatternMode::Remove, "(a)", "\\2")->problem(TTextMode::Windows), "");
  EXPECT_EQ(patternEntry(TPatternMode::Replace, "", "\\2")->problem(TTextMode::Windows), "");
}

// Bytes that are no UTF-8 make a pattern for Windows-1252 text only.
TEST(PatternObject, ALatinOnePatternIsAProblemInUTF8Lists) {
  // E9 is one character in Windows-1252, but in UTF-8 it opens a three-byte sequence that is not
  // completed here. Detect is judged as strictly as Unix.
  auto entry = patternEntry(TPatternMode::OnlyShow, "caf\xE9");
  EXPECT_EQ(entry->problem(TTextMode::Windows), "");
  EXPECT_EQ(entry->problem(TTextMode::Unix), "Invalid pattern 'caf\xE9': invalid UTF-8");
  EXPECT_EQ(entry->problem(TTextMode::Detect), "Invalid pattern 'caf\xE9': invalid UTF-8");
}

// The list's text mode decides what a character is; "Detect per file" follows each input.
TEST(PatternObject, MatchesCharactersAsTheListsTextModeSays) {
  auto entry = patternEntry(TPatternMode::Replace, "^.$", "1");
  const auto run = [&entry](TTextMode mode, std::optional<TTextFormat> announced) {
    testing::ChainOutput result;
    TSilentProgressSink sink;
    TChainContext context;
    context.textMode = mode;
    std::unique_ptr<TFilter> head =
        entry->buildFilters(std::make_unique<testing::TRecordingOutput>(result), context);
    head->attachProgress(&sink);
    head->beginRun();
    if (announced)
      head->setTextFormat(*announced);
    head->beginFile();
    head->write("\xC3\xA9\n");
    head->endOfFile(false);
    head->endRun();
    return result.text();
  };
  EXPECT_EQ(run(TTextMode::Windows, std::nullopt), "\xC3\xA9\n");
  EXPECT_EQ(run(TTextMode::Unix, std::nullopt), "1\n");
  EXPECT_EQ(run(TTextMode::Detect, TTextFormat{TextEncoding::Utf8, "\n"}), "1\n");
  EXPECT_EQ(run(TTextMode::Detect, TTextFormat{TextEncoding::Windows1252, "\r\n"}), "\xC3\xA9\n");
}

TEST_F(SettingsTest, CommittingABadPatternIsReportedAndTheListKnows) {
  TFilterListDocument list{testing::settingsFile()};
  FakeEditorPage page;
  list.setEditorPage(&page);
  std::vector<std::string> reported;
  list.onEntryProblem = [&reported](const std::string& text) { reported.push_back(text); };
  list.resetFilterList();
  list.addFilter(std::make_unique<TPatternObject>(TPatternMode::Replace, testing::settingsFile()));
  commitShownEntry(list);
  list.setSelectedIndex(1);
  showSelectedEntry(list);
  EXPECT_EQ(page.activePage, "regex");
  page.setText("regexPattern", "(a");
  page.setText("regexReplacement", "b");
  EXPECT_TRUE(list.selectedEntry()->differsFromPage(page));
  commitShownEntry(list);
  EXPECT_EQ(reported, std::vector<std::string>{"Invalid pattern '(a': missing ): (a"});
  EXPECT_EQ(list.firstProblem(),
            "Replace pattern '(a' with 'b': Invalid pattern '(a': missing ): (a");
  // The text typed is kept, to be mended.
  EXPECT_EQ(list.rowText(1), "Replace pattern '(a' with 'b'");
  list.setSelectedIndex(1);
  showSelectedEntry(list);
  EXPECT_EQ(page.text("regexProblem"), "Invalid pattern '(a': missing ): (a");
  page.setText("regexPattern", "(a)");
  commitShownEntry(list);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(list.firstProblem(), "");
}

TEST_F(SettingsTest, EachModeRemembersItsOwnPattern) {
  FakeEditorPage page;
  TPatternObject replace(TPatternMode::Replace, testing::settingsFile());
  replace.showOnPage(page);
  page.setText("regexPattern", "c(a)t");
  page.setText("regexReplacement", "d\\1g");
  page.setChecked("regexIgnoreCase", true);
  page.setChecked("regexFirstOnly", true);
  replace.takeFromPage(page, testing::settingsFile());

  TPatternObject next(TPatternMode::Replace, testing::settingsFile());
  EXPECT_EQ(next.pattern, "c(a)t");
  EXPECT_EQ(next.replacement, "d\\1g");
  EXPECT_TRUE(next.ignoreCase);
  EXPECT_TRUE(next.firstMatchOnly);
  TPatternObject keep(TPatternMode::OnlyShow, testing::settingsFile());
  EXPECT_EQ(keep.pattern, "");
  EXPECT_TRUE(keep.ignoreCase); // the options are shared
  keep.showOnPage(page);
  EXPECT_EQ(page.activePage, "linepattern");
  page.setText("linePattern", "^#");
  keep.takeFromPage(page, testing::settingsFile());
  EXPECT_EQ(TPatternObject(TPatternMode::OnlyShow, testing::settingsFile()).pattern, "^#");
  EXPECT_EQ(TPatternObject(TPatternMode::Remove, testing::settingsFile()).pattern, "");
}

// A list of the original kinds is written as version 13, byte for byte as before; one with a
// pattern entry is version 14 and reads back field for field.
TEST_F(SettingsTest, APatternEntryMakesTheListVersionFourteen) {
  TFilterListDocument list{testing::settingsFile()};
  list.clearEntries();
  list.appendEntry(std::make_unique<TInputObject>(fromFile));
  list.appendEntry(std::make_unique<TSearchObject>(fromFile));
  list.appendEntry(std::make_unique<TOutputObject>(fromFile));
  const std::string designBytes = filterListBytes(list);
  // The second of these two bytes is the version, 0x0D for 13 and 0x0E for 14; the byte before it
  // is the same in both.
  EXPECT_EQ(designBytes.substr(47, 2), "\x02\x0D");

  auto entry = patternEntry(TPatternMode::Replace, "(x+)", "<\\1>");
  entry->ignoreCase = true;
  entry->firstMatchOnly = true;
  // Index 2 lies between the search and the output, so the list becomes input, search, replace,
  // remove, output.
  list.insertEntry(2, std::move(entry));
  list.insertEntry(3, patternEntry(TPatternMode::Remove, "^$"));
  const std::string bytes = filterListBytes(list);
  EXPECT_EQ(bytes.substr(47, 2), "\x02\x0E");
  // One record: class, property, mode, pattern, replacement and three flags.
  std::string record;
  // The record is spelled out by hand in the order the entry writes it, so a changed order or a
  // new field fails here. The integer 0 is the Replace mode, and the flags are ignoreCase,
  // wholeLine and firstMatchOnly.
  TStreamWriter writer(record);
  writer.writeShortName("TPatternObject");
  writer.writeShortName("");
  writer.writeShortName("PatternObject");
  writer.writeInteger(0);
  writer.writeText("(x+)");
  writer.writeText("<\\1>");
  writer.writeBool(true);
  writer.writeBool(false);
  writer.writeBool(true);
  writer.writeEndMarker();
  writer.writeEndMarker();
  EXPECT_NE(bytes.find(record), std::string::npos);

  TFilterListDocument back{testing::settingsFile()};
  readFilterListBytes(bytes, false, back, true);
  ASSERT_EQ(back.count(), 5);
  auto& replace = dynamic_cast<TPatternObject&>(back.entry(2));
  EXPECT_EQ(replace.patternMode(), TPatternMode::Replace);
  EXPECT_EQ(replace.pattern, "(x+)");
  EXPECT_EQ(replace.replacement, "<\\1>");
  EXPECT_TRUE(replace.ignoreCase);
  EXPECT_FALSE(replace.wholeLine);
  EXPECT_TRUE(replace.firstMatchOnly);
  EXPECT_EQ(dynamic_cast<TPatternObject&>(back.entry(3)).title(), "Remove lines matching '^$'");
  EXPECT_EQ(filterListBytes(back), bytes);

  // Without the pattern entries the list goes back to the original version.
  back.setSelectedIndex(2);
  back.removeSelected();
  // Removing row 2 moves the second pattern entry up from row 3, so the same index is used again.
  back.setSelectedIndex(2);
  back.removeSelected();
  EXPECT_EQ(filterListBytes(back).substr(47, 2), "\x02\x0D");
}

} // namespace
} // namespace tessik
