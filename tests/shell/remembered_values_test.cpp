#include "model/buffer_byte_entries.h"
#include "model/description_entries.h"
#include "model/fake_editor_page.h"
#include "model/file_program_entries.h"
#include "model/io_entries.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"
#include "model/registry.h"
#include "shell/registry_settings.h"

#include <QSettings>
#include <QString>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <variant>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::RegistrySettingsTest;

using Value = std::variant<std::int32_t, bool, std::string>;

struct Remembered {
  std::string name;
  Value value;
};

struct Case {
  std::string name;
  std::function<std::unique_ptr<TListObject>()> make;
  std::function<void(FakeEditorPage&)> edit;
  std::vector<Remembered> remembered;
};

std::string number(std::uint32_t stored) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", stored);
  return std::string("dword:") + text;
}

template <class T, class... Args> std::function<std::unique_ptr<TListObject>()> make(Args... args) {
  return [=] { return std::make_unique<T>(args..., testing::registrySettings()); };
}

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"input",
                 make<TInputObject>(),
                 [](FakeEditorPage& p) {
                   p.checks["promptEachfile"] = true;
                   p.checks["recurse_subs"] = false;
                   p.values["skipBinary"] = 2;
                   p.checks["fileInputRadio"] = false;
                   p.values["textMode"] = 1;
                 },
                 {{"promptEachFile", true},
                  {"recursion", false},
                  {"skipBinary", 2},
                  {"inputFromFile", false},
                  {"textMode", 1}}});
  all.push_back({"output",
                 make<TOutputObject>(),
                 [](FakeEditorPage& p) {
                   p.checks["testMode"] = false;
                   p.checks["retainDateTime"] = true;
                   p.checks["outputToFileRadio"] = false;
                   p.checks["changeExtension"] = true;
                   p.texts["newExtension"] = ".out";
                   p.checks["changeBaseDir"] = true;
                   p.texts["newBaseDir"] = "/out/";
                 },
                 {{"testMode", false},
                  {"retainDate", true},
                  {"outputToFile", false},
                  {"changeExtension", true},
                  {"newExtension", std::string(".out")},
                  {"changeBaseDir", true},
                  {"newBaseDir", std::string("/out/")}}});
  const char* numberNames[] = {"spacesPerTab", "spacesPerTab",  "columnWidth",
                               "padWidth",     "CenterInWidth", "RightJustifyInWidth"};
  for (int id = 0; id <= 5; ++id) {
    all.push_back({"number " + std::to_string(id),
                   make<TNumberObject>(id),
                   [id](FakeEditorPage& p) { p.values["numberField"] = 11 + id; },
                   {{numberNames[id], 11 + id}}});
  }
  const char* stringNames[] = {"linePrefix", "fileStart", "fileEnd", "lineSuffix"};
  for (int id = 0; id <= 3; ++id) {
    all.push_back({"string " + std::to_string(id),
                   make<TStringObject>(id),
                   [id](FakeEditorPage& p) { p.texts["stringField"] = "t" + std::to_string(id); },
                   {{stringNames[id], "t" + std::to_string(id)}}});
  }
  all.push_back({"line numbers",
                 make<TLineNumberObject>(),
                 [](FakeEditorPage& p) {
                   p.values["firstLineNumber"] = 5;
                   p.values["lineNumberIncrement"] = 3;
                 },
                 {{"lineNumberStart", 5}, {"lineNumberInc", 3}}});
  all.push_back({"head and tail",
                 make<THeadTailObject>(),
                 [](FakeEditorPage& p) {
                   p.values["includeOrExclude"] = 1;
                   p.values["linesOrBytesCount"] = 7;
                   p.values["linesOrBytes"] = 1;
                   p.values["StartOrEndOfFile"] = 0;
                 },
                 {{"HeadInclude", 1}, {"HeadCount", 7}, {"HeadLines", 1}, {"HeadStart", 0}}});
  all.push_back({"sort",
                 make<TSortObject>(),
                 [](FakeEditorPage& p) {
                   p.checks["sortAllowDuplicates"] = true;
                   p.checks["sortReverseOrder"] = false;
                 },
                 {{"SortincludeDuplicates", true}, {"SortreverseOrder", false}}});
  all.push_back({"maths",
                 make<TMathsObject>(),
                 [](FakeEditorPage& p) {
                   p.values["mathsOperation"] = 9;
                   p.values["mathsOperand"] = 200;
                 },
                 {{"mathsOperation", 9}, {"mathsOperand", 200}}});
  all.push_back({"delete columns",
                 make<TDeleteColumnsObject>(),
                 [](FakeEditorPage& p) {
                   p.values["locateMethod"] = 2;
                   p.values["param1"] = 30;
                   p.values["param2"] = 4;
                 },
                 {{"RemoveFromEnd", 2}, {"StartColumn", 30}, {"RemoveColumnWidth", 4}}});
  all.push_back({"search",
                 make<TSearchObject>(),
                 [](FakeEditorPage& p) {
                   p.texts["searchString"] = "a\\009";
                   p.texts["replaceString"] = "b";
                   p.checks["caseSensitiveMatch"] = true;
                   p.checks["wholeWord"] = false;
                 },
                 {{"searchString", std::string("a\\009")},
                  {"replaceString", std::string("b")},
                  {"caseMatch", true},
                  {"wholeWord", false}}});
  all.push_back(
      {"end of line",
       make<TEOLObject>(),
       [](FakeEditorPage& p) {
         p.values["convertFrom"] = 4;
         p.values["fixedLineLength"] = 72;
         p.checks["removeExtraneous"] = false;
         p.values["convertTo"] = 1;
       },
       {{"convertFrom", 4}, {"fixedLength", 72}, {"removeBad", false}, {"convertTo", 1}}});
  const char* mergeNames[] = {"mergeFilename", "OnlyShowLinesFoundIn", "RemoveLinesFoundIn"};
  for (int mode = 0; mode <= 2; ++mode) {
    all.push_back({"merge " + std::to_string(mode),
                   make<TMergeObject>(mode),
                   [mode](FakeEditorPage& p) {
                     p.texts["mergeFilename"] = "m" + std::to_string(mode) + ".txt";
                   },
                   {{mergeNames[mode], "m" + std::to_string(mode) + ".txt"}}});
  }
  all.push_back({"split",
                 make<TSplitObject>(),
                 [](FakeEditorPage& p) { p.values["splitSize"] = 362496; },
                 {{"SplitSize", 362496}}});
  for (int show = 0; show <= 1; ++show) {
    all.push_back({"duplicates " + std::to_string(show),
                   make<TDuplicateObject>(show),
                   [](FakeEditorPage& p) {
                     p.checks["dupIgnoreCase"] = false;
                     p.values["dupIgnoreLeadingChars"] = 5;
                   },
                   {{"DupIgnoreCase", false}, {"IgnoreLeading", 5}}});
  }
  all.push_back({"execute",
                 make<TExecuteObject>(),
                 [](FakeEditorPage& p) {
                   p.texts["commandLine"] = "sort -r";
                   p.texts["programInputFilename"] = "result.txt";
                   p.texts["programOutputFilename"] = "feed.txt";
                 },
                 {{"ProgramCommandLine", std::string("sort -r")},
                  {"ProgramInputFilename", std::string("result.txt")},
                  {"ProgramOutputFilename", std::string("feed.txt")}}});
  all.push_back({"comment",
                 make<TCommentObject>(),
                 [](FakeEditorPage& p) {
                   p.texts["commentFilterListText"] = "Note";
                   p.texts["commentFilterComments"] = "Body";
                 },
                 {{"CommentFilterListText", std::string("Note")},
                  {"CommentFilterComment", std::string("Body")}}});
  all.push_back({"insert column",
                 make<TInsertColumnObject>(),
                 [](FakeEditorPage& p) {
                   p.values["insertPos"] = -3;
                   p.texts["insertStr"] = "|";
                 },
                 {{"insertPos", -3}, {"insertStr", std::string("|")}}});
  all.push_back({"built-in conversion",
                 [] { return std::make_unique<TDescriptionObject>(5); },
                 [](FakeEditorPage&) {},
                 {}});
  return all;
}

// A commit stores every remembered field under its own name, with its own kind: integers masked,
// booleans as 0 or 1, texts as they are; and nothing else.
TEST_F(RegistrySettingsTest, CommitsStoreEachFieldUnderItsName) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath((c.name + ".ini").c_str());
    setenv("TESSIK_SETTINGS", path.c_str(), 1);
    std::unique_ptr<TListObject> entry = c.make();
    FakeEditorPage page;
    entry->showOnPage(page);
    c.edit(page);
    entry->takeFromPage(page, testing::registrySettings());

    TRegistryKey key;
    std::set<std::string> expectedNames;
    for (const Remembered& r : c.remembered) {
      SCOPED_TRACE(r.name);
      expectedNames.insert(r.name);
      std::string stored;
      ASSERT_TRUE(key.rawValue(r.name, stored));
      if (auto* n = std::get_if<std::int32_t>(&r.value)) {
        EXPECT_EQ(stored, number(static_cast<std::uint32_t>(*n) ^ registryMask));
      } else if (auto* b = std::get_if<bool>(&r.value)) {
        EXPECT_EQ(stored, number(*b ? 1 : 0));
      } else {
        EXPECT_EQ(readRegString(key, r.name, "<absent>"), std::get<std::string>(r.value));
      }
    }
    std::set<std::string> storedNames;
    for (const QString& name :
         QSettings(QString::fromStdString(path), QSettings::IniFormat).allKeys()) {
      storedNames.insert(name.toStdString());
    }
    EXPECT_EQ(storedNames, expectedNames);
  }
}

TEST_F(RegistrySettingsTest, MapCommitStoresEveryCodeUnderItsNumber) {
  TUserObject map{testing::registrySettings()};
  FakeEditorPage page;
  map.showOnPage(page);
  page.setCell("userReplacement", 2, 66, "alpha");
  map.takeFromPage(page, testing::registrySettings());
  TRegistryKey key;
  EXPECT_EQ(readRegString(key, "rUser_65", "<absent>"), "alpha");
  EXPECT_EQ(readRegString(key, "rUser_0", "<absent>"), "\\000");
  EXPECT_EQ(readRegString(key, "rUser_255", "<absent>"), "\\255");
  // The 256 codes and nothing else beside the text mode that the fixture put there.
  QStringList keys =
      QSettings(QString::fromStdString(settingsPath), QSettings::IniFormat).allKeys();
  keys.removeAll(QStringLiteral("textMode"));
  EXPECT_EQ(keys.size(), 256);
}

// The command line gives its values directly: only the text entry, which has no such constructor,
// starts from what was remembered.
TEST_F(RegistrySettingsTest, CommandLineEntriesIgnoreRememberedValues) {
  {
    TRegistryKey key;
    writeRegInteger(key, "spacesPerTab", 4);
    writeRegInteger(key, "lineNumberStart", 7);
    writeRegInteger(key, "lineNumberInc", 7);
    writeRegString(key, "linePrefix", "# ");
    writeRegString(key, "rUser_66", "beta");
  }
  EXPECT_EQ(TNumberObject(0, testing::registrySettings()).width, 4);
  EXPECT_EQ(TNumberObject(0, 8).width, 8);
  TLineNumberObject lines(1, 2);
  EXPECT_EQ(lines.start, 1);
  EXPECT_EQ(lines.increment, 2);
  EXPECT_EQ(TStringObject(0, testing::registrySettings()).text, "# ");
  const std::string path = tempPath("one.map");
  {
    std::ofstream out(path, std::ios::binary);
    out << "65 a\r\n";
  }
  TUserObject map(path);
  EXPECT_EQ(map.map[65], "a");
  EXPECT_EQ(map.map[66], "");
  EXPECT_EQ(TUserObject(testing::registrySettings()).map[66], "beta");
}

class NoSettingsTest : public RegistrySettingsTest {
protected:
  void SetUp() override {
    RegistrySettingsTest::SetUp();
    std::string blocker = tempPath("not-a-folder");
    std::ofstream(blocker) << "x";
    unopenable = blocker + "/settings.ini";
    setenv("TESSIK_SETTINGS", unopenable.c_str(), 1);
  }
  std::string unopenable;
};

// Without a settings store new entries start from the usual defaults (zero values would make
// a map that deletes every character, or pieces of no bytes) and commits remember nothing.
TEST_F(NoSettingsTest, NewEntriesStartFromDefaultsAndRememberNothing) {
  TEOLObject eol{testing::registrySettings()};
  EXPECT_EQ(eol.fixedLength, 80);
  EXPECT_TRUE(eol.removeBad);
  EXPECT_EQ(eol.convertTo, 2);
  TMergeObject merge(2, testing::registrySettings());
  EXPECT_EQ(merge.mode, 2);
  EXPECT_EQ(merge.fileName, "merge.txt");
  TNumberObject number(3, testing::registrySettings());
  EXPECT_EQ(number.id, 3);
  EXPECT_EQ(number.width, 80);
  EXPECT_EQ(TSplitObject(testing::registrySettings()).splitSize, 1457664);
  TUserObject map{testing::registrySettings()};
  EXPECT_EQ(map.map[65], "A");

  FakeEditorPage page;
  eol.showOnPage(page);
  page.values["fixedLineLength"] = 40;
  eol.takeFromPage(page, testing::registrySettings());
  EXPECT_EQ(eol.fixedLength, 40);
  EXPECT_EQ(TEOLObject(testing::registrySettings()).fixedLength, 80);
  std::ifstream blocker(tempPath("not-a-folder"));
  std::string content;
  blocker >> content;
  EXPECT_EQ(content, "x");
}

} // namespace
} // namespace tessik
