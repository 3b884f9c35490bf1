#include "fake_editor_page.h"
#include "model/buffer_byte_entries.h"
#include "model/charset_entry.h"
#include "model/component_stream.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"
#include "model/pattern_entries.h"
#include "model/settings_store.h"
#include "platform/file_system.h"
#include "recipe_round_trip.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::SettingsTest;

std::string hex(const std::string& bytes) {
  return testing::hexBytes(bytes);
}

// Gives a length byte followed by the text, so FilterList becomes 0x0A and ten letters. One byte
// holds the length, so names must stay within 255 bytes.
std::string shortName(std::string_view name) {
  return std::string(1, static_cast<char>(name.size())) + std::string(name);
}

// The list of the worked example: default input, upper case, default output, "*.txt".
void fillWorkedExample(TFilterListDocument& doc) {
  doc.clearEntries();
  // fromFile leaves the fields blank, so each value that the example needs is set here and none
  // comes from the settings.
  auto input = std::make_unique<TInputObject>(fromFile);
  input->recursion = true;
  input->inputFromFile = true;
  doc.appendEntry(std::move(input));
  doc.appendEntry(std::make_unique<TDescriptionObject>(5));
  auto output = std::make_unique<TOutputObject>(fromFile);
  output->testMode = output->retainDate = output->outputToFile = true;
  // Both texts are stored although changeExtension and changeBaseDir stay false; the flags decide
  // about their use, not about whether they are written.
  output->newExtension = ".txt";
  output->newBaseDir = "c:\\windows\\temp";
  doc.appendEntry(std::move(output));
  doc.fileList = {"*.txt"};
}

TEST_F(SettingsTest, WorkedExampleIsByteForByte) {
  std::string expected =
      "TPF0"s + shortName("TFilterList") + '\0' + shortName("FilterList") + '\x01' +
      shortName("TVersion") + '\0' + shortName("Version") + "\x02\x0d\x06\x00\x01"s +
      "\x06\x05*.txt"s + "\0\0\0"s + shortName("TInputObject") + '\0' + shortName("InputObject") +
      "\x08\x09\x02\x00\x09\0\0"s + shortName("TDescriptionObject") + '\0' +
      shortName("DescriptionObject") + "\x02\x05\0\0"s + shortName("TOutputObject") + '\0' +
      shortName("OutputObject") + "\x09\x09\x09\x08\x06\x04.txt\x08\x06\x0f"s +
      "c:\\windows\\temp" + "\0\0\0\0\0"s;
  ASSERT_EQ(expected.size(), 198u);

  // Built through the document as the window builds it: new entries, added before the output.
  TFilterListDocument doc{testing::settingsFile()};
  doc.resetFilterList();
  // The example's list processes binary files and keeps each file's date; a new list skips
  // binary files and gives results a new time.
  dynamic_cast<TInputObject&>(doc.entry(0)).skipBinary = 0;
  doc.addFilter(std::make_unique<TDescriptionObject>(5));
  auto& output = dynamic_cast<TOutputObject&>(doc.entry(2));
  output.retainDate = true;
  output.newBaseDir = "c:\\windows\\temp";
  doc.fileList = {"*.txt"};
  EXPECT_EQ(hex(filterListBytes(doc)), hex(expected));

  std::string path = tempPath("example.fll");
  saveFilterListFile(path, doc);
  TFilterListDocument back{testing::settingsFile()};
  readFilterListFile(path, false, back, true);
  ASSERT_EQ(back.count(), 3);
  EXPECT_EQ(back.rowText(0), "<file input:recurse,include binary>");
  EXPECT_EQ(back.rowText(1), "Convert to UPPERCASE");
  EXPECT_EQ(back.rowText(2), "<file output:test mode,retain date>");
  EXPECT_EQ(back.fileList, std::vector<std::string>{"*.txt"});
  EXPECT_EQ(back.comments, "");
  EXPECT_EQ(filterListBytes(back), expected);
  testing::expectRecipeRoundTrip(doc);
}

// A list that uses a text mode other than Windows or a character set entry is version 14: the
// input record carries the mode as a fifth value and the new record its three values. Read back,
// it gives the same list and the same bytes; a design list read as 14 keeps its form.
TEST(FilterListFile, NewerListsAreVersion14AndRoundTrip) {
  TMemorySettingsStore store;
  TFilterListDocument doc{store};
  fillWorkedExample(doc);
  doc.setTextMode(TTextMode::Unix);
  doc.insertEntry(2, std::make_unique<TCharsetObject>("BOM", "UTF-8", 2));
  const std::string bytes = filterListBytes(doc);
  const std::string version14 = shortName("Version") + "\x02\x0e"s;
  EXPECT_NE(bytes.find(version14), std::string::npos);
  const std::string input = shortName("InputObject") + "\x08\x09\x02\x00\x09\x02\x01\0\0"s;
  EXPECT_NE(bytes.find(input), std::string::npos) << hex(bytes);
  const std::string charset = shortName("TCharsetObject") + '\0' + shortName("CharsetObject") +
                              "\x06\x03"
                              "BOM\x06\x05UTF-8\x02\x02\0\0"s;
  EXPECT_NE(bytes.find(charset), std::string::npos) << hex(bytes);

  TFilterListDocument back{store};
  readFilterListBytes(bytes, false, back, true);
  ASSERT_EQ(back.count(), 4);
  EXPECT_EQ(back.textMode(), TTextMode::Unix);
  EXPECT_EQ(back.rowText(2), "Convert character set - BOM to UTF-8");
  EXPECT_EQ(filterListBytes(back), bytes);

  // Only the charset entry is new: the input record stays as in version 13.
  back.setTextMode(TTextMode::Windows);
  const std::string windows = filterListBytes(back);
  EXPECT_NE(windows.find(version14), std::string::npos);
  EXPECT_NE(windows.find(shortName("InputObject") + "\x08\x09\x02\x00\x09\0\0"s),
            std::string::npos);
  TFilterListDocument again{store};
  readFilterListBytes(windows, false, again, true);
  EXPECT_EQ(again.textMode(), TTextMode::Windows);
  EXPECT_EQ(filterListBytes(again), windows);

  // Without the charset entry it is a design list again, version 13.
  TFilterListDocument design{store};
  fillWorkedExample(design);
  design.setTextMode(TTextMode::Detect);
  design.setTextMode(TTextMode::Windows);
  EXPECT_NE(filterListBytes(design).find(shortName("Version") + "\x02\x0d"s), std::string::npos);
  testing::expectRecipeRoundTrip(doc);
}

TEST(FilterListFile, CommentsAreStoredWithLineEnds) {
  EXPECT_EQ(commentsText(""), "");
  // A final line end is added when there is none, a lone LF becomes CR LF, an existing end is not
  // doubled, and an empty text stays empty.
  EXPECT_EQ(commentsText("one"), "one\r\n");
  EXPECT_EQ(commentsText("one\r\ntwo\r\n"), "one\r\ntwo\r\n");
  EXPECT_EQ(commentsText("one\ntwo"), "one\r\ntwo\r\n");
  EXPECT_EQ(commentsText("a\r\n\r\nb"), "a\r\n\r\nb\r\n");
}

// Every kind with values unlike its defaults, written and read back.
std::vector<std::unique_ptr<TListObject>> everyKind() {
  std::vector<std::unique_ptr<TListObject>> all;
  auto input = std::make_unique<TInputObject>(fromFile);
  input->promptEachFile = true;
  input->skipBinary = 2;
  all.push_back(std::move(input));
  all.push_back(std::make_unique<TDescriptionObject>(43));
  all.push_back(std::make_unique<TNumberObject>(4, 40000));
  auto text = std::make_unique<TStringObject>(fromFile);
  text->id = 3;
  text->text = std::string(256, 'x');
  all.push_back(std::move(text));
  all.push_back(std::make_unique<TLineNumberObject>(-129, 128));
  auto head = std::make_unique<THeadTailObject>(fromFile);
  head->exclude = 1;
  head->count = 5;
  head->countsCharacters = 1;
  head->fromEnd = 1;
  all.push_back(std::move(head));
  auto sort = std::make_unique<TSortObject>(fromFile);
  sort->reverseOrder = true;
  all.push_back(std::move(sort));
  auto maths = std::make_unique<TMathsObject>(fromFile);
  maths->operation = 5;
  maths->operand = 32;
  all.push_back(std::move(maths));
  auto columns = std::make_unique<TDeleteColumnsObject>(fromFile);
  columns->method = 1;
  columns->param1 = 20;
  columns->param2 = 10;
  all.push_back(std::move(columns));
  auto search = std::make_unique<TSearchObject>(fromFile);
  search->searchString = "\\009";
  search->replaceString = "tab";
  search->wholeWord = true;
  all.push_back(std::move(search));
  auto eol = std::make_unique<TEOLObject>(fromFile);
  eol->convertFrom = 4;
  eol->fixedLength = 72;
  eol->removeBad = true;
  eol->convertTo = 3;
  all.push_back(std::move(eol));
  auto map = std::make_unique<TUserObject>(fromFile);
  map->fileName = "/maps/greek.map";
  for (int n = 0; n < 256; ++n) {
    map->map[n] = std::to_string(255 - n);
  }
  all.push_back(std::move(map));
  auto merge = std::make_unique<TMergeObject>(fromFile);
  merge->fileName = "keep.txt";
  merge->mode = 1;
  all.push_back(std::move(merge));
  auto split = std::make_unique<TSplitObject>(fromFile);
  split->splitSize = 362496;
  all.push_back(std::move(split));
  auto dup = std::make_unique<TDuplicateObject>(fromFile);
  dup->ignoreCase = true;
  dup->ignoreLeading = 3;
  dup->showDuplicates = 1;
  all.push_back(std::move(dup));
  auto exec = std::make_unique<TExecuteObject>(fromFile);
  exec->commandLine = "sort -r";
  exec->fileFromProgram = "out.txt";
  exec->fileForProgram = "in.txt";
  all.push_back(std::move(exec));
  auto comment = std::make_unique<TCommentObject>(fromFile);
  comment->listText = "Note";
  comment->comment = "line 1\r\nline 2";
  all.push_back(std::move(comment));
  auto column = std::make_unique<TInsertColumnObject>(fromFile);
  column->insertPos = -2;
  column->insertStr = " | ";
  all.push_back(std::move(column));
  all.push_back(std::make_unique<TCharsetObject>("windows-1252", "UTF-16LE", 1));
  auto pattern = std::make_unique<TPatternObject>(fromFile);
  pattern->mode = 1;
  pattern->pattern = "^(a+)$";
  pattern->ignoreCase = true;
  all.push_back(std::move(pattern));
  all.push_back(std::make_unique<TListObject>());
  auto output = std::make_unique<TOutputObject>(fromFile);
  output->outputToFile = true;
  output->changeExtension = true;
  output->newExtension = ".out";
  output->changeBaseDir = true;
  output->newBaseDir = "/data/out/";
  all.push_back(std::move(output));
  return all;
}

TEST_F(SettingsTest, EveryKindRoundTripsFieldForField) {
  TFilterListDocument doc{testing::settingsFile()};
  std::set<const TEntryKind*> kinds;
  for (auto& entry : everyKind()) {
    kinds.insert(&entry->kind());
    doc.appendEntry(std::move(entry));
  }
  EXPECT_EQ(kinds.size(), entryKinds().size()) << "every kind of the table";
  doc.comments = "first\r\nsecond\r\n";
  doc.fileList = {"*.txt", "/data/*.log"};
  std::string bytes = filterListBytes(doc);

  TFilterListDocument back{testing::settingsFile()};
  readFilterListBytes(bytes, false, back, true);
  ASSERT_EQ(back.count(), doc.count());
  for (int i = 0; i < doc.count(); ++i) {
    SCOPED_TRACE(doc.rowText(i));
    EXPECT_EQ(back.entry(i).className(), doc.entry(i).className());
    EXPECT_EQ(back.rowText(i), doc.rowText(i));
    std::string a, b;
    TStreamWriter wa(a), wb(b);
    doc.entry(i).writeFields(wa);
    back.entry(i).writeFields(wb);
    EXPECT_EQ(hex(b), hex(a));
  }
  EXPECT_EQ(back.comments, doc.comments);
  EXPECT_EQ(back.fileList, doc.fileList);
  EXPECT_EQ(filterListBytes(back), bytes);

  auto& input = dynamic_cast<TInputObject&>(back.entry(0));
  EXPECT_TRUE(input.promptEachFile);
  EXPECT_FALSE(input.recursion);
  EXPECT_EQ(input.skipBinary, 2);
  EXPECT_FALSE(input.inputFromFile);
  EXPECT_EQ(dynamic_cast<TNumberObject&>(back.entry(2)).width, 40000);
  EXPECT_EQ(dynamic_cast<TStringObject&>(back.entry(3)).text, std::string(256, 'x'));
  auto& lines = dynamic_cast<TLineNumberObject&>(back.entry(4));
  EXPECT_EQ(lines.start, -129);
  EXPECT_EQ(lines.increment, 128);
  auto& map = dynamic_cast<TUserObject&>(back.entry(11));
  EXPECT_EQ(map.fileName, "/maps/greek.map");
  EXPECT_EQ(map.map[0], "255");
  EXPECT_EQ(map.map[255], "0");
  auto& exec = dynamic_cast<TExecuteObject&>(back.entry(15));
  EXPECT_EQ(exec.commandLine, "sort -r");
  EXPECT_EQ(exec.fileFromProgram, "out.txt");
  EXPECT_EQ(exec.fileForProgram, "in.txt");
  auto& output = dynamic_cast<TOutputObject&>(back.entry(back.count() - 1));
  EXPECT_EQ(output.newBaseDir, "/data/out/");
  EXPECT_TRUE(output.changeBaseDir);
  testing::expectRecipeRoundTrip(doc);
}

// The stored lists of the repository, and files holding every kind written byte by byte from
// the format's description: each reads and writes back as it was.
TEST_F(SettingsTest, StoredListsWriteBackByteForByte) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"samples", "tests/model/fixtures"}) {
    for (const auto& item :
         std::filesystem::directory_iterator(std::filesystem::path(TESSIK_SOURCE_DIR) / folder)) {
      if (item.path().extension() == ".fll") {
        files.push_back(item.path());
      }
    }
  }
  ASSERT_GE(files.size(), 3u);
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = testing::readFile(file.string());
    TFilterListDocument doc{testing::settingsFile()};
    readFilterListBytes(bytes, false, doc, true);
    EXPECT_GT(doc.count(), 2);
    EXPECT_EQ(hex(filterListBytes(doc)), hex(bytes));
    testing::expectRecipeRoundTrip(doc);
  }
}

// Builds files the way older versions wrote them.
class OldFile {
public:
  // Writes the signature, the root with an empty component name, and the start of the entry list.
  // The version record comes next unless withRecord is false; above version 3 it also carries
  // comments and one file name. Without the record, the version number only decides whether
  // entries get the leading text.
  explicit OldFile(int version, bool withRecord = true) : w(bytes) {
    w.writeSignature();
    w.writeShortName("TFilterList");
    w.writeShortName("");
    w.writeShortName("FilterList");
    w.writeListBegin();
    if (withRecord) {
      record("TVersion", "Version");
      w.writeInteger(version);
      if (version > 3) {
        w.writeText("old comment\r\n");
        w.writeListBegin();
        w.writeText("*.old");
        w.writeEndMarker();
      }
      end();
    }
    lead = version < 6;
  }
  // Starts an entry record; files before version 6 carry one leading text.
  OldFile& entry(std::string_view className, std::string_view property) {
    record(className, property);
    if (lead) {
      w.writeText("leading");
    }
    return *this;
  }
  // Writes the head of a record: class, empty component name and property. It adds no leading
  // text, which is why the version record uses it directly.
  void record(std::string_view className, std::string_view property) {
    w.writeShortName(className);
    w.writeShortName("");
    w.writeShortName(property);
  }
  // The same two zeros that close a record in the worked example.
  void end() {
    w.writeEndMarker();
    w.writeEndMarker();
  }
  // Three markers: one ends the entry list, two close the root. The entries must all have been
  // closed with end before this.
  std::string finish() {
    w.writeEndMarker();
    w.writeEndMarker();
    w.writeEndMarker();
    return bytes;
  }

  std::string bytes;
  // Appends to bytes, so the unfinished stream can be read at any point.
  TStreamWriter w;
  bool lead = false;
};

TEST_F(SettingsTest, VersionOneFileWithoutVersionRecord) {
  OldFile f(1, false);
  f.entry("TInputObject", "InputObject");
  f.w.writeBool(false);
  f.w.writeBool(true);
  f.w.writeInteger(1);
  f.end();
  f.entry("TNumberObject", "NumberObject");
  f.w.writeInteger(2);
  f.w.writeText("extra one");
  f.w.writeText("extra two");
  f.w.writeInteger(64);
  f.end();
  f.entry("TStringObject", "StringObject");
  f.w.writeInteger(0);
  f.w.writeText("x");
  f.w.writeText("y");
  f.w.writeText("# ");
  f.end();
  f.entry("TListObject", "ListObject");
  f.end();
  f.entry("TOutputObject", "OutputObject");
  f.w.writeBool(false);
  f.w.writeBool(true);
  f.end();
  std::string bytes = f.finish();

  TFilterListDocument doc{testing::settingsFile()};
  doc.comments = "keep me";
  doc.fileList = {"*.keep"};
  readFilterListBytes(bytes, false, doc, true);
  ASSERT_EQ(doc.count(), 4);
  EXPECT_EQ(doc.rowText(0), "<file input:recurse,skip binary>");
  EXPECT_EQ(doc.rowText(1), "Word wrap (column width 64)");
  EXPECT_EQ(doc.rowText(2), "Add text to start of lines - # ");
  EXPECT_EQ(doc.rowText(3), "<file output:retain date>");
  auto& output = dynamic_cast<TOutputObject&>(doc.entry(3));
  EXPECT_TRUE(output.outputToFile);
  EXPECT_FALSE(output.changeExtension);
  EXPECT_EQ(output.newExtension, ".txt");
  EXPECT_EQ(output.newBaseDir, defaultNewBaseDir());
  // No version record: the window's comments and files stay.
  EXPECT_EQ(doc.comments, "keep me");
  EXPECT_EQ(doc.fileList, std::vector<std::string>{"*.keep"});
  testing::expectRecipeRoundTrip(doc);
}

TEST_F(SettingsTest, VersionThreeEmptiesCommentsAndFiles) {
  OldFile f(3);
  f.entry("TDescriptionObject", "DescriptionObject");
  f.w.writeInteger(10);
  f.end();
  f.entry("TNumberObject", "NumberObject");
  f.w.writeInteger(0);
  f.w.writeInteger(4);
  f.end();
  std::string bytes = f.finish();

  TFilterListDocument doc{testing::settingsFile()};
  doc.comments = "old";
  doc.fileList = {"*.a"};
  readFilterListBytes(bytes, false, doc, true);
  ASSERT_EQ(doc.count(), 2);
  EXPECT_EQ(doc.rowText(0), "Remove blank lines");
  EXPECT_EQ(doc.rowText(1), "Convert Tabs to Spaces (4)");
  EXPECT_EQ(doc.comments, "");
  EXPECT_TRUE(doc.fileList.empty());

  // Without applying the list settings the window keeps them.
  TFilterListDocument other{testing::settingsFile()};
  other.comments = "old";
  readFilterListBytes(bytes, false, other, false);
  EXPECT_EQ(other.comments, "old");
  testing::expectRecipeRoundTrip(doc);
}

TEST_F(SettingsTest, VersionFiveDropsBaseRecordsAndSkipsLeadingTexts) {
  OldFile f(5);
  f.entry("TListObject", "ListObject");
  f.end();
  f.entry("TSearchObject", "SearchObject");
  f.w.writeText("a");
  f.w.writeText("b");
  f.w.writeBool(true);
  f.w.writeBool(false);
  f.end();
  std::string bytes = f.finish();
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(bytes, false, doc, true);
  ASSERT_EQ(doc.count(), 1);
  EXPECT_EQ(doc.rowText(0), "Replace 'a' with 'b'");
  EXPECT_TRUE(dynamic_cast<TSearchObject&>(doc.entry(0)).caseMatch);
  EXPECT_EQ(doc.comments, "old comment\r\n");
  EXPECT_EQ(doc.fileList, std::vector<std::string>{"*.old"});
  testing::expectRecipeRoundTrip(doc);
}

TEST_F(SettingsTest, VersionSixKeepsBaseRecords) {
  OldFile f(6);
  f.entry("TListObject", "ListObject");
  f.end();
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(f.finish(), false, doc, true);
  ASSERT_EQ(doc.count(), 1);
  EXPECT_EQ(doc.rowText(0), "!!error!!");
  testing::expectRecipeRoundTrip(doc);
}

TEST_F(SettingsTest, VersionSevenInputAndOutputFromFiles) {
  OldFile f(7);
  f.entry("TInputObject", "InputObject");
  f.w.writeBool(true);
  f.w.writeBool(false);
  f.w.writeInteger(0);
  f.end();
  f.entry("TOutputObject", "OutputObject");
  f.w.writeBool(true);
  f.w.writeBool(false);
  f.end();
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(f.finish(), false, doc, true);
  ASSERT_EQ(doc.count(), 2);
  auto& input = dynamic_cast<TInputObject&>(doc.entry(0));
  EXPECT_TRUE(input.inputFromFile);
  EXPECT_EQ(doc.rowText(0), "<file input:confirm,include binary>");
  auto& output = dynamic_cast<TOutputObject&>(doc.entry(1));
  EXPECT_TRUE(output.outputToFile);
  EXPECT_FALSE(output.changeExtension);
  EXPECT_FALSE(output.changeBaseDir);
  EXPECT_EQ(output.newExtension, ".txt");
  EXPECT_EQ(output.newBaseDir, defaultNewBaseDir());
  EXPECT_EQ(doc.rowText(1), "<file output:test mode>");
  testing::expectRecipeRoundTrip(doc);
}

TEST_F(SettingsTest, VersionTenMergeIsPlainMerge) {
  OldFile f(10);
  f.entry("TOutputObject", "OutputObject");
  for (bool b : {false, false, true, true}) {
    f.w.writeBool(b);
  }
  f.w.writeText(".new");
  f.w.writeBool(true);
  f.w.writeText("d:\\out");
  f.end();
  f.entry("TMergeObject", "MergeObject");
  f.w.writeText("all.txt");
  f.end();
  f.entry("TDuplicateObject", "DuplicateObject");
  f.w.writeBool(false);
  f.w.writeInteger(0);
  f.end();
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(f.finish(), false, doc, true);
  ASSERT_EQ(doc.count(), 3);
  EXPECT_EQ(doc.rowText(0), "<file output:new extension .new,new base dir d:\\out>");
  EXPECT_EQ(dynamic_cast<TMergeObject&>(doc.entry(1)).mode, 0);
  EXPECT_EQ(doc.rowText(1), "Merge into all.txt");
  EXPECT_EQ(doc.rowText(2), "Remove duplicate lines");
  testing::expectRecipeRoundTrip(doc);
}

TEST_F(SettingsTest, VersionTwelveJoinsTheCommandLine) {
  OldFile f(12);
  f.entry("TExecuteObject", "ExecuteObject");
  f.w.writeText("grep");
  f.w.writeText("-i x");
  f.w.writeText("prog-out.txt");
  f.w.writeText("prog-in.txt");
  f.end();
  f.entry("TDuplicateObject", "DuplicateObject");
  f.w.writeBool(true);
  f.w.writeInteger(3);
  f.w.writeInteger(1);
  f.end();
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(f.finish(), false, doc, true);
  ASSERT_EQ(doc.count(), 2);
  auto& exec = dynamic_cast<TExecuteObject&>(doc.entry(0));
  EXPECT_EQ(exec.commandLine, "grep -i x");
  EXPECT_EQ(exec.fileFromProgram, "prog-out.txt");
  EXPECT_EQ(exec.fileForProgram, "prog-in.txt");
  EXPECT_EQ(doc.rowText(1), "Only show duplicate lines, ignore case, ignore leading 3");
  testing::expectRecipeRoundTrip(doc);
}

// Each version adds fields at the end of a record; older files get the defaults.
TEST_F(SettingsTest, VersionsEightToTwelveAddTheirFields) {
  for (int version = 7; version <= 13; ++version) {
    SCOPED_TRACE(version);
    OldFile f(version);
    f.entry("TInputObject", "InputObject");
    f.w.writeBool(false);
    f.w.writeBool(false);
    f.w.writeInteger(1);
    if (version >= 8) {
      f.w.writeBool(false);
    }
    f.end();
    f.entry("TOutputObject", "OutputObject");
    f.w.writeBool(false);
    f.w.writeBool(false);
    if (version >= 8) {
      f.w.writeBool(false);
    }
    if (version >= 9) {
      f.w.writeBool(true);
      f.w.writeText(".v9");
    }
    if (version >= 10) {
      f.w.writeBool(true);
      f.w.writeText("/v10/");
    }
    f.end();
    f.entry("TMergeObject", "MergeObject");
    f.w.writeText("m.txt");
    if (version >= 11) {
      f.w.writeInteger(2);
    }
    f.end();
    f.entry("TDuplicateObject", "DuplicateObject");
    f.w.writeBool(true);
    f.w.writeInteger(4);
    if (version >= 12) {
      f.w.writeInteger(1);
    }
    f.end();
    f.entry("TExecuteObject", "ExecuteObject");
    f.w.writeText("prog");
    if (version < 13) {
      f.w.writeText("args");
    }
    f.w.writeText("a");
    f.w.writeText("b");
    f.end();

    TFilterListDocument doc{testing::settingsFile()};
    readFilterListBytes(f.finish(), false, doc, true);
    ASSERT_EQ(doc.count(), 5);
    auto& input = dynamic_cast<TInputObject&>(doc.entry(0));
    EXPECT_EQ(input.inputFromFile, version < 8);
    auto& output = dynamic_cast<TOutputObject&>(doc.entry(1));
    EXPECT_EQ(output.outputToFile, version < 8);
    EXPECT_EQ(output.changeExtension, version >= 9);
    EXPECT_EQ(output.newExtension, version >= 9 ? ".v9" : ".txt");
    EXPECT_EQ(output.changeBaseDir, version >= 10);
    EXPECT_EQ(output.newBaseDir, version >= 10 ? "/v10/" : defaultNewBaseDir());
    EXPECT_EQ(dynamic_cast<TMergeObject&>(doc.entry(2)).mode, version >= 11 ? 2 : 0);
    EXPECT_EQ(dynamic_cast<TDuplicateObject&>(doc.entry(3)).showDuplicates, version >= 12 ? 1 : 0);
    EXPECT_EQ(dynamic_cast<TExecuteObject&>(doc.entry(4)).commandLine,
              version >= 13 ? "prog" : "prog args");
    EXPECT_EQ(dynamic_cast<TExecuteObject&>(doc.entry(4)).fileForProgram, "b");
  }
}

TEST_F(SettingsTest, OutputTextsAreCutOnReading) {
  OldFile f(13);
  f.entry("TOutputObject", "OutputObject");
  for (bool b : {true, true, true, true}) {
    f.w.writeBool(b);
  }
  f.w.writeText(std::string(300, 'e'));
  f.w.writeBool(false);
  f.w.writeText(std::string(256, 'd'));
  f.end();
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(f.finish(), false, doc, true);
  auto& output = dynamic_cast<TOutputObject&>(doc.entry(0));
  EXPECT_EQ(output.newExtension, std::string(255, 'e'));
  EXPECT_EQ(output.newBaseDir, std::string(255, 'd'));
  testing::expectRecipeRoundTrip(doc);
}

// A list of the window after a reset with one conversion, as Insert finds it.
void fillTarget(TFilterListDocument& doc) {
  doc.clearEntries();
  doc.appendEntry(std::make_unique<TInputObject>(fromFile));
  doc.appendEntry(std::make_unique<TDescriptionObject>(6));
  doc.appendEntry(std::make_unique<TOutputObject>(fromFile));
  // These values differ from those of the source lists, so the insert tests can tell that they
  // were left alone.
  doc.comments = "mine";
  doc.fileList = {"*.mine"};
}

TEST_F(SettingsTest, InsertPutsConversionsBeforeTheSelectedEntry) {
  TFilterListDocument source{testing::settingsFile()};
  fillWorkedExample(source);
  // This conversion stands after the output entry, so the test also shows that reading goes on
  // past the output and skips just that entry.
  source.appendEntry(std::make_unique<TDescriptionObject>(7));
  std::string bytes = filterListBytes(source);

  TFilterListDocument doc{testing::settingsFile()};
  fillTarget(doc);
  doc.setSelectedIndex(1);
  readFilterListBytes(bytes, true, doc, false);
  // Three entries plus the two conversions; the source's input and output are not taken.
  ASSERT_EQ(doc.count(), 5);
  EXPECT_EQ(doc.rowText(0), dynamic_cast<TInputObject&>(doc.entry(0)).title());
  EXPECT_EQ(doc.rowText(1), "Convert to UPPERCASE");
  EXPECT_EQ(doc.rowText(2), "Convert to Title Case");
  EXPECT_EQ(doc.rowText(3), "Convert to lowercase");
  // The selection still points to the lower-case entry, which two new entries pushed from 1 to 3.
  EXPECT_EQ(doc.selectedIndex(), 3);
  EXPECT_EQ(doc.comments, "mine");
  EXPECT_EQ(doc.fileList, std::vector<std::string>{"*.mine"});
}

TEST_F(SettingsTest, InsertNeverGoesBeforeTheInputEntry) {
  TFilterListDocument source{testing::settingsFile()};
  fillWorkedExample(source);
  TFilterListDocument doc{testing::settingsFile()};
  fillTarget(doc);
  // The input is selected, so inserting right before the selection would put a conversion at index
  // 0. It goes to index 1 instead.
  doc.setSelectedIndex(0);
  readFilterListBytes(filterListBytes(source), true, doc, false);
  ASSERT_EQ(doc.count(), 4);
  EXPECT_NE(dynamic_cast<TInputObject*>(&doc.entry(0)), nullptr);
  EXPECT_EQ(doc.rowText(1), "Convert to UPPERCASE");
  EXPECT_EQ(doc.rowText(2), "Convert to lowercase");
}

TEST_F(SettingsTest, OpenReplacesTheList) {
  TFilterListDocument source{testing::settingsFile()};
  fillWorkedExample(source);
  std::string bytes = filterListBytes(source);
  TFilterListDocument doc{testing::settingsFile()};
  fillTarget(doc);
  doc.setSelectedIndex(2);
  readFilterListBytes(bytes, false, doc, true);
  ASSERT_EQ(doc.count(), 3);
  EXPECT_EQ(doc.rowText(1), "Convert to UPPERCASE");
  EXPECT_EQ(doc.fileList, std::vector<std::string>{"*.txt"});
  EXPECT_EQ(doc.comments, "");
}

TEST_F(SettingsTest, SecondInputEntryDropsWhatCameBefore) {
  TFilterListDocument source{testing::settingsFile()};
  fillWorkedExample(source);
  // The source becomes input, upper, input, toggle, output. Reading the second input drops the
  // first two, which leaves three entries.
  source.insertEntry(2, std::make_unique<TInputObject>(fromFile));
  source.insertEntry(3, std::make_unique<TDescriptionObject>(9));
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(filterListBytes(source), false, doc, true);
  ASSERT_EQ(doc.count(), 3);
  // A blank input entry has inputFromFile off, so this title proves that the second input was kept
  // and not the first.
  EXPECT_EQ(doc.rowText(0), "<clipboard input>");
  EXPECT_EQ(doc.rowText(1), "tOGGLE cASE");
}

TEST_F(SettingsTest, RootClassNameIsNotChecked) {
  TFilterListDocument source{testing::settingsFile()};
  fillWorkedExample(source);
  std::string bytes = filterListBytes(source);
  // The root class name takes 12 bytes after the 4-byte signature: a length byte and 11 letters.
  // The new name is as long as the old one.
  bytes.replace(4, 12, shortName("TSomethingX"));
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(bytes, false, doc, true);
  EXPECT_EQ(doc.count(), 3);
}

TEST_F(SettingsTest, PropertyNamesMatchWithoutCase) {
  OldFile f(13);
  f.entry("TDescriptionObject", "descriptionobject");
  f.w.writeInteger(29);
  f.end();
  std::string bytes = f.finish();
  // Offset 17 is the length byte of the root's property name, after the signature, 12 bytes of
  // class name and the empty component name.
  bytes.replace(17, 11, shortName("FILTERLIST"));
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(bytes, false, doc, true);
  ASSERT_EQ(doc.count(), 1);
  EXPECT_EQ(doc.rowText(0), "Unscramble (ROT13)");
}

TEST_F(SettingsTest, RecordWithoutPropertyHasEmptyFields) {
  OldFile f(13);
  f.record("TSearchObject", "");
  TFilterListDocument doc{testing::settingsFile()};
  std::string bytes = f.bytes;
  bytes.pop_back(); // the empty property name is the end of the properties
  // Two zeros close the record and three close the list and the root, as at the end of the worked
  // example.
  bytes += "\0\0\0\0\0"s;
  readFilterListBytes(bytes, false, doc, true);
  ASSERT_EQ(doc.count(), 1);
  EXPECT_EQ(doc.rowText(0), "Replace '' with ''");
}

// Reads the bytes and returns the error text. A read that succeeds gives "no error", so the
// comparison shows what happened, and an exception of another type passes through and fails the
// test. Entries read before the error stay in the document.
std::string readError(const std::string& bytes, TFilterListDocument& doc) {
  try {
    readFilterListBytes(bytes, false, doc, true);
  } catch (const TStreamError& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(SettingsTest, ErrorTexts) {
  TFilterListDocument source{testing::settingsFile()};
  fillWorkedExample(source);
  std::string good = filterListBytes(source);
  TFilterListDocument doc{testing::settingsFile()};

  EXPECT_EQ(readError("TPF1" + good.substr(4), doc), "Invalid stream format");
  EXPECT_EQ(readError("TP", doc), "Stream read error");

  // Cut inside the output entry: the entries before it stay.
  doc.clearEntries();
  // The cut keeps bytes 0 to 169. The last of them is the 06 that announces the new extension, so
  // the read fails at its length. The message names the records from the outside in.
  EXPECT_EQ(readError(good.substr(0, 170), doc),
            "Error reading TFilterList.FilterList: Error reading TOutputObject.OutputObject: "
            "Stream read error");
  ASSERT_EQ(doc.count(), 2);
  EXPECT_EQ(doc.rowText(1), "Convert to UPPERCASE");

  std::string unknown = good;
  // Byte 95 starts the class name of the conversion, 19 bytes with its length. The new name also
  // has 18 letters, so the rest keeps its place.
  unknown.replace(95, 19, shortName("TNoSuchObjectClass"));
  doc.clearEntries();
  EXPECT_EQ(readError(unknown, doc),
            "Error reading TFilterList.FilterList: Class TNoSuchObjectClass not found");
  // Just the input entry was read before the unknown class stopped the reader.
  EXPECT_EQ(doc.count(), 1);

  std::string property = good;
  // 115 is the length byte of the property name, so the next byte is its first letter.
  property[115 + 1] = 'X';
  doc.clearEntries();
  EXPECT_EQ(readError(property, doc), "Error reading TFilterList.FilterList: Error reading "
                                      "TDescriptionObject.XescriptionObject: Property does not "
                                      "exist");

  std::string value = good;
  // Byte 133 is the 02 before the number 5. With 06 in its place the reader finds a text where it
  // needs a number.
  value[133] = '\x06';
  doc.clearEntries();
  EXPECT_EQ(readError(value, doc), "Error reading TFilterList.FilterList: Error reading "
                                   "TDescriptionObject.DescriptionObject: Invalid property value");

  std::string rootProperty = good;
  // Byte 18 is the first letter of the root's own property, so the message has one level instead
  // of two.
  rootProperty[18] = 'X';
  EXPECT_EQ(readError(rootProperty, doc),
            "Error reading TFilterList.XilterList: Property does not exist");
}

TEST_F(SettingsTest, FileErrorsNameTheFile) {
  TFilterListDocument doc{testing::settingsFile()};
  std::string missing = tempPath("missing.fll");
  try {
    readFilterListFile(missing, false, doc, true);
    // Reached only when the read throws nothing, which would otherwise pass unnoticed.
    FAIL();
  } catch (const TStreamError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }
  // The parent folders do not exist, so creating the file fails, and the system's reason becomes
  // part of the message.
  std::string folder = tempPath("no/such/folder/list.fll");
  try {
    saveFilterListFile(folder, doc);
    FAIL();
  } catch (const TStreamError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file " + folder + ": No such file or directory");
  }
}

// A record that carries a component name is named by it in the error, as the stream names a
// component by its name and only by its class when the name is empty.
TEST_F(SettingsTest, ErrorsNameAComponentByItsNameWhenItHasOne) {
  OldFile f(13);
  // Written by hand, since OldFile's own record head leaves the component name empty. The text
  // that follows stands in the place of a number and causes the error.
  f.w.writeShortName("TDescriptionObject");
  f.w.writeShortName("Upper");
  f.w.writeShortName("DescriptionObject");
  f.w.writeText("not a number");
  f.end();
  TFilterListDocument doc{testing::settingsFile()};
  EXPECT_EQ(readError(f.finish(), doc), "Error reading TFilterList.FilterList: Error reading "
                                        "Upper.DescriptionObject: Invalid property value");
}

TEST_F(SettingsTest, AFolderIsAFileThatCannotBeOpened) {
  TFilterListDocument doc{testing::settingsFile()};
  // An empty name gives the temporary folder itself. POSIX systems can open a folder for reading
  // and fail only at the read, so it is checked apart from a file that does not exist.
  std::string folder = tempPath("");
  try {
    readFilterListFile(folder, false, doc, true);
    FAIL();
  } catch (const TStreamError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + folder);
  }
}

TEST_F(SettingsTest, ReadingTouchesNoRememberedValue) {
  // Commit a search entry, then read a file holding other values.
  TSearchObject committed{testing::settingsFile()};
  testing::FakeEditorPage page;
  committed.showOnPage(page);
  page.texts["searchString"] = "committed";
  committed.takeFromPage(page, testing::settingsFile());

  TFilterListDocument source{testing::settingsFile()};
  auto search = std::make_unique<TSearchObject>(fromFile);
  search->searchString = "from file";
  search->caseMatch = true;
  source.appendEntry(std::move(search));
  TFilterListDocument doc{testing::settingsFile()};
  readFilterListBytes(filterListBytes(source), false, doc, true);
  auto& read = dynamic_cast<TSearchObject&>(doc.entry(0));
  EXPECT_EQ(read.searchString, "from file");
  EXPECT_TRUE(read.caseMatch);

  TSearchObject fresh{testing::settingsFile()};
  EXPECT_EQ(fresh.searchString, "committed");
  EXPECT_FALSE(fresh.caseMatch);
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

// The reader gives what the file holds and leaves every document alone; the document places it.
TEST_F(SettingsTest, TheReaderReturnsWhatItRead) {
  TFilterListDocument source{testing::settingsFile()};
  fillWorkedExample(source);
  // There is no line end after the last line here; writing adds it, so the contents below end in
  // CR LF.
  source.comments = "first\r\nsecond";
  const std::string bytes = filterListBytes(source);

  TFilterListContents contents;
  readFilterList(bytes, contents);
  EXPECT_EQ(contents.fileVersion, 13);
  ASSERT_TRUE(contents.version.has_value());
  EXPECT_EQ(contents.version->comments, "first\r\nsecond\r\n");
  EXPECT_EQ(contents.version->fileList, std::vector<std::string>{"*.txt"});
  ASSERT_EQ(contents.entries.size(), 3u);
  EXPECT_EQ(contents.entries[0]->className(), "TInputObject");
  EXPECT_EQ(contents.entries[1]->title(), "Convert to UPPERCASE");
  EXPECT_EQ(contents.entries[2]->className(), "TOutputObject");

  // Cut inside the output entry: what came before the error is there, and only that.
  TFilterListContents cut;
  // The contents are filled as the reader goes, so they still hold the two finished entries after
  // the exception.
  EXPECT_THROW(readFilterList(bytes.substr(0, 170), cut), TStreamError);
  EXPECT_EQ(cut.entries.size(), 2u);

  TFilterListDocument doc{testing::settingsFile()};
  doc.resetFilterList();
  // Places by inserting, without the list settings. After the reset the output is selected, so the
  // conversion goes to index 1 and the comments stay empty.
  doc.placeFileContents(contents, true, false);
  ASSERT_EQ(doc.count(), 3);
  EXPECT_EQ(doc.rowText(1), "Convert to UPPERCASE");
  EXPECT_TRUE(doc.comments.empty());
  // The document takes over the entries it is given, so the same contents cannot be placed a
  // second time.
  EXPECT_TRUE(contents.entries.empty());
}

// A save goes through a temporary file: an earlier file is replaced whole, a link stays a link and
// the file it names is replaced, and no temporary file is left behind.
TEST_F(SettingsTest, ASaveReplacesTheFileInOneStep) {
  TFilterListDocument doc{testing::settingsFile()};
  fillWorkedExample(doc);
  const std::string target = tempPath("target.fll");
  const std::string link = tempPath("link.fll");
  // Much longer than the list, so old bytes would remain at the end if the file were written over
  // in place and not cut.
  testing::writeFile(target, std::string(5000, 'x'));
  std::filesystem::create_symlink(target, link);
  // Saves through the link. Replacing the link itself would leave the target with its old content
  // and turn the link into a plain file.
  saveFilterListFile(link, doc);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(testing::readFile(target), filterListBytes(doc));
  EXPECT_TRUE(testing::tempFilesIn(tempPath("")).empty());
}

} // namespace
} // namespace tessik
