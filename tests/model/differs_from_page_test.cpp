#include "fake_editor_page.h"
#include "model/buffer_byte_entries.h"
#include "model/description_entries.h"
#include "model/file_program_entries.h"
#include "model/io_entries.h"
#include "model/parameter_entries.h"

#include <functional>
#include <gtest/gtest.h>
#include <variant>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

// One control set to a value unlike the one a new entry shows.
struct Change {
  std::string control;
  std::variant<bool, int, std::string> value;

  void apply(FakeEditorPage& page) const {
    if (auto* b = std::get_if<bool>(&value)) {
      page.checks[control] = *b;
    } else if (auto* n = std::get_if<int>(&value)) {
      page.values[control] = *n;
    } else {
      page.texts[control] = std::get<std::string>(value);
    }
  }
};

struct Case {
  std::string name;
  std::function<std::unique_ptr<TListObject>()> make;
  std::vector<Change> changes;
};

template <class T, class... Args> std::function<std::unique_ptr<TListObject>()> make(Args... args) {
  return [=] { return std::make_unique<T>(args..., testing::settingsFile()); };
}

std::string text(const char* t) {
  return t;
}

// Every control of every page counts: each one changed alone marks the entry changed, nothing
// does while the page is being filled, and a committed page matches its entry again.
TEST_F(SettingsTest, EveryControlOfAPageIsCompared) {
  const Case cases[] = {
      {"input",
       make<TInputObject>(),
       {{"promptEachfile", true},
        {"recurse_subs", false},
        {"skipBinary", 2},
        {"fileInputRadio", false}}},
      {"output",
       make<TOutputObject>(),
       {{"testMode", false},
        {"retainDateTime", true},
        {"outputToFileRadio", false},
        {"changeExtension", true},
        {"newExtension", text(".TXT")},
        {"changeBaseDir", true},
        {"newBaseDir", text("/x/")}}},
      {"number", make<TNumberObject>(2), {{"numberField", 81}}},
      {"string", make<TStringObject>(0), {{"stringField", text(">")}}},
      {"line numbers",
       make<TLineNumberObject>(),
       {{"firstLineNumber", 110}, {"lineNumberIncrement", 5}}},
      {"head and tail",
       make<THeadTailObject>(),
       {{"includeOrExclude", 1},
        {"linesOrBytesCount", 11},
        {"linesOrBytes", 1},
        {"StartOrEndOfFile", 1}}},
      {"sort", make<TSortObject>(), {{"sortAllowDuplicates", true}, {"sortReverseOrder", true}}},
      {"maths", make<TMathsObject>(), {{"mathsOperation", 1}, {"mathsOperand", 1}}},
      {"delete columns",
       make<TDeleteColumnsObject>(),
       {{"locateMethod", 1}, {"param1", 21}, {"param2", 11}}},
      {"search",
       make<TSearchObject>(),
       {{"searchString", text("a")},
        {"replaceString", text("b")},
        {"caseSensitiveMatch", true},
        {"wholeWord", true}}},
      {"end of line",
       make<TEOLObject>(),
       {{"convertFrom", 1},
        {"fixedLineLength", 81},
        {"removeExtraneous", false},
        {"convertTo", 0}}},
      {"merge", make<TMergeObject>(1), {{"mergeFilename", text("MERGE.TXT")}}},
      {"split", make<TSplitObject>(), {{"splitSize", 1024}}},
      {"duplicates",
       make<TDuplicateObject>(0),
       {{"dupIgnoreCase", false}, {"dupIgnoreLeadingChars", 1}}},
      {"execute",
       make<TExecuteObject>(),
       {{"commandLine", text("x")},
        {"programInputFilename", text("x")},
        {"programOutputFilename", text("x")}}},
      {"comment",
       make<TCommentObject>(),
       {{"commentFilterListText", text("comment")}, {"commentFilterComments", text("x")}}},
      {"insert column", make<TInsertColumnObject>(), {{"insertPos", -1}, {"insertStr", text("|")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Change& change : c.changes) {
      SCOPED_TRACE(change.control);
      std::unique_ptr<TListObject> entry = c.make();
      FakeEditorPage page;
      entry->showOnPage(page);
      EXPECT_FALSE(entry->differsFromPage(page));
      change.apply(page);
      EXPECT_TRUE(entry->differsFromPage(page));
      entry->fillingPage = true;
      EXPECT_FALSE(entry->differsFromPage(page));
      entry->fillingPage = false;
      entry->takeFromPage(page, testing::settingsFile());
      EXPECT_FALSE(entry->differsFromPage(page));
    }
  }
}

} // namespace
} // namespace tessik
