#include "engine/escape_text.h"
#include "model/map_file.h"
#include "support/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tessik {
namespace {

using namespace std::string_literals;

class MapFileTest : public ::testing::Test {
protected:
  std::string file(const char* name) const { return folder / name; }
  std::string write(const std::string& text) const {
    const std::string name = file("test.map");
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
    return name;
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static CharacterMap identity() {
    CharacterMap map;
    for (int c = 0; c < 256; ++c) {
      map[c] = escapeText(std::string(1, static_cast<char>(c)));
    }
    return map;
  }

  testing::TempFolder folder;
};

TEST_F(MapFileTest, SavedFileHasTheCommentsAndOneRecordPerCode) {
  CharacterMap map = identity();
  map[9] = "\\032\\032\\032\\032";
  map[200] = "";
  const std::string name = file("out.map");
  ASSERT_EQ(saveMapFile(name, map), "");
  const std::string text = read(name);
  EXPECT_TRUE(text.starts_with(
      ";Tessik map file\r\n"
      ";Format is\r\n"
      ";<ascii code> <printable chars><\\3 digit decimal ascii code>\r\n"
      ";Where <ascii code> is from 0 to 255\r\n"
      ";      <printable chars> is from ' ' to '~' ie all letters, numbers etc\r\n"
      ";      <\\3 digit decimal ascii code> is from \\000 to \\255 ie any character\r\n"
      "0 \\000\r\n"
      "1 \\001\r\n"));
  EXPECT_NE(text.find("\r\n9 \\032\\032\\032\\032\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n65 A\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n92 \\\\\r\n"), std::string::npos);
  // An empty replacement still gets its blank after the code, because a record without one is
  // refused on loading.
  EXPECT_NE(text.find("\r\n200 \r\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\n255 \\255\r\n"));
  std::size_t lines = 0;
  // Each round moves past the CR LF it found; without the step of 2 the search would find the same
  // one forever.
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
    ++lines;
  }
  EXPECT_EQ(lines, 6u + 256u);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1); // no bare line feeds

  // This map starts empty, so equality shows that every replacement came from the file.
  CharacterMap back;
  ASSERT_EQ(loadMapFile(name, back), "");
  EXPECT_EQ(back, map);
}

TEST_F(MapFileTest, EntriesWithLineBreaksStillReadBackAsTheSameText) {
  CharacterMap map = identity();
  // Written as they are, these line breaks would cut the record in two.
  map[10] = "a\r\nb";
  map[11] = "\\\n"; // a backslash before a raw line feed
  const std::string name = file("breaks.map");
  ASSERT_EQ(saveMapFile(name, map), "");
  CharacterMap back;
  ASSERT_EQ(loadMapFile(name, back), "");
  // The comparison is made after unescaping, since the text may come back with its line breaks
  // written as escapes.
  EXPECT_EQ(unescapeText(back[10]), "a\r\nb");
  EXPECT_EQ(unescapeText(back[11]), "\\\n");
  EXPECT_EQ(back[65], "A");
}

TEST_F(MapFileTest, RecordLines) {
  struct Case {
    const char* name;
    std::string line;
    int code;
    std::string entry;
  };
  // Only four characters of the code count, so "00065" is read as 0006 and sets code 6, while
  // "0255" fits and sets 255. The text starts right after the first blank, which is why a second
  // blank belongs to the replacement.
  const Case cases[] = {
      {"plain", "65 a", 65, "a"},
      {"two blanks", "65  x", 65, " x"},
      {"only four characters of the code", "00065 B", 6, "B"},
      {"empty replacement", "200 ", 200, ""},
      {"further blanks", "32 a b  c ", 32, "a b  c "},
      {"escapes kept", "9 \\032\\032", 9, "\\032\\032"},
      {"code zero", "0 \\000", 0, "\\000"},
      {"leading zeros", "0255 z", 255, "z"},
      {"long replacement cut", "66 " + std::string(300, 'r'), 66, std::string(255, 'r')},
      {"raw 8-bit text", "67 \xe9\xff", 67, "\xe9\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterMap map = identity();
    CharacterMap expected = identity();
    expected[c.code] = c.entry;
    ASSERT_EQ(loadMapFile(write(c.line + "\r\n"), map), "");
    // Comparing whole maps also catches a record that changes some other code.
    EXPECT_EQ(map, expected);
  }
}

TEST_F(MapFileTest, OnlyListedCodesChange) {
  CharacterMap empty;
  ASSERT_EQ(loadMapFile(write("65 a\r\n"), empty), "");
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(empty[c], c == 65 ? "a" : "");
  }
}

TEST_F(MapFileTest, CommentsEmptyLinesAndRepeatedCodes) {
  CharacterMap map = identity();
  // The text mixes CR LF with bare LF line ends, and both must be accepted.
  ASSERT_EQ(loadMapFile(write(";comment\r\n;66 no\r\n\r\n65 first\r\n65 second\n\n66 last"), map),
            "");
  EXPECT_EQ(map[65], "second"); // the later line wins
  EXPECT_EQ(map[66], "last");   // also without a final line end
  // Code 59 is the semicolon; the comment lines must not be taken as records for it.
  EXPECT_EQ(map[59], ";");
}

TEST_F(MapFileTest, AFileWithoutRecordsIsRefusedAndTheMapStays) {
  // Loaded into an empty map it would turn every character into nothing.
  for (const char* text : {"", ";Tessik map file\r\n", "\r\n\r\n"}) {
    SCOPED_TRACE(text);
    CharacterMap map = identity();
    const std::string name = write(text);
    EXPECT_EQ(loadMapFile(name, map), name + " holds no character map records");
    EXPECT_EQ(map, identity());
  }
}

TEST_F(MapFileTest, AnInvalidRecordLineStopsReadingAndNamesItsLine) {
  struct Case {
    std::string line;
  };
  // These are codes out of range, a sign, a letter in the number, a missing blank and leading
  // white space.
  const Case cases[] = {{"256 x"}, {"-1 x"}, {"6a x"},   {"65"},    {" 65 x"},
                        {"+65 x"}, {"x"},    {"1000 y"}, {"\t65 x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CharacterMap map = identity();
    const std::string name = write(";comment\r\n65 a\r\n" + c.line + "\r\n66 b\r\n");
    EXPECT_EQ(loadMapFile(name, map),
              "Invalid record in map file " + name +
                  " at line 3: expected a code from 0 to 255, a blank and the replacement text");
    EXPECT_EQ(map[65], "a"); // stored before the bad line
    // "B" is the identity text; the "b" of the line after the bad one would show that reading had
    // gone on.
    EXPECT_EQ(map[66], "B"); // never reached
  }
}

TEST_F(MapFileTest, FilesThatCannotBeOpened) {
  CharacterMap map = identity();
  const std::string missing = file("missing.map");
  EXPECT_EQ(loadMapFile(missing, map), "Couldn't open " + missing);
  EXPECT_EQ(map, identity());
  const std::string dir = folder.path().substr(0, folder.path().size() - 1);
  EXPECT_EQ(loadMapFile(dir, map), "Couldn't open " + dir);
  const std::string inMissingFolder = file("no/such/out.map");
  EXPECT_EQ(saveMapFile(inMissingFolder, map), "Couldn't open " + inMissingFolder);
  EXPECT_EQ(saveMapFile(dir, map), "Couldn't open " + dir);
}

TEST_F(MapFileTest, AFullDiskIsReported) {
  // On Linux this device opens normally and fails writes as if the disk were full.
  std::ifstream probe("/dev/full");
  if (!probe) {
    GTEST_SKIP() << "no /dev/full";
  }
  // Opening succeeds here, so the failure shows up only when data is written or flushed, and the
  // message says write instead of open.
  EXPECT_EQ(saveMapFile("/dev/full", identity()), "Couldn't write /dev/full");
}

} // namespace
} // namespace tessik
