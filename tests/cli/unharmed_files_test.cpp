// Conversions of real trees through the real program: nothing a user had is damaged, and every
// message names the file it is about.

#include "program_runner.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::contains;
using testing::ProgramFolder;
using testing::ProgramResult;

class UnharmedFiles : public ::testing::Test {
protected:
  UnharmedFiles() {
    EXPECT_EQ(folder.run({"--set", "testMode=0", "--set", "retainDate=0"}).status, 0);
  }
  ProgramFolder folder;
};

TEST_F(UnharmedFiles, DosToUnixKeepsTheLinesOfAnOldMacFile) {
  folder.write("mac.txt", "mac\rline\rends\r");
  folder.write("dos.txt", "a\r\nb\r\n");
  for (const char* eol : {"/EDU", "/EUU"}) {
    SCOPED_TRACE(eol);
    folder.write("mac.txt", "mac\rline\rends\r");
    const ProgramResult result = folder.run({"mac.txt", "dos.txt", eol, "/G"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(folder.read("mac.txt"), "mac\nline\nends\n");
  }
  EXPECT_EQ(folder.read("dos.txt"), "a\nb\n");
  folder.write("mac.txt", "mac\rline\r");
  EXPECT_EQ(folder.run({"mac.txt", "/EDD", "/G"}).status, 0);
  EXPECT_EQ(folder.read("mac.txt"), "mac\r\nline\r\n");
}

TEST_F(UnharmedFiles, AnInsertedLineEndFollowsTheLineEndsTheListMade) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"dos to unix, then wrap",
       {"/EDU", "/WW5"},
       "abc def ghi\r\njkl\r\n",
       "abc \ndef \nghi\njkl\n"},
      {"unix to dos, then wrap",
       {"/EUD", "/WW5"},
       "abc def ghi\njkl\n",
       "abc \r\ndef \r\nghi\r\njkl\r\n"},
      {"windows text, dos to unix, then wrap",
       {"--text=windows", "/EDU", "/WW5"},
       "abc def ghi\r\n",
       "abc \ndef \nghi\n"},
      {"unix text, unix to dos, then wrap",
       {"--text=unix", "/EUD", "/WW5"},
       "abc def ghi\n",
       "abc \r\ndef \r\nghi\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("t.txt", c.input);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "t.txt");
    arguments.push_back("/G");
    const ProgramResult result = folder.run(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(folder.read("t.txt"), c.expected);
  }
}

TEST_F(UnharmedFiles, EveryDecoderWarningNamesItsFile) {
  struct Case {
    const char* name;
    std::string conversion;
    std::string input;
    std::string warning;
  };
  const Case cases[] = {
      {"base 64", "--add=24", "aGVsbG8!\n", "Warning - invalid Base 64 character '!'"},
      {"uu", "--add=27", "begin 644 a.txt\n#8~)C\n`\nend\n",
       "UUDecode: Line 2 - Illegal character '~'"},
      {"hex", "--add=22", "41z42\n", "Decode Hex: Line 1 - Invalid hex digit 'z'"},
      {"charset", "--charset=UTF-8:windows-1252:report", "\xCE\xB1\n",
       "Cannot convert character U+03B1 at line 1 to windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("in put.txt", c.input);
    folder.write("clean.txt", "");
    folder.write("Tessik.log", "");
    // Among the errors of other files and with --quiet, the name is all that tells them apart.
    const ProgramResult result =
        folder.run({"--quiet", "clean.txt", "in put.txt", c.conversion, "/G"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(contains(result.err, "in put.txt: " + c.warning)) << result.err;
    EXPECT_TRUE(contains(folder.read("Tessik.log"), "in put.txt: " + c.warning));
    const ProgramResult piped = folder.run({"--stdio", c.conversion, "/G"}, c.input);
    EXPECT_TRUE(contains(piped.err, "Standard input: " + c.warning)) << piped.err;
  }
}

TEST_F(UnharmedFiles, AUtf8FileWithANulPastTheBinaryTestIsReadAsUtf8) {
  std::string text;
  std::string lower;
  while (text.size() < 40000) {
    // (On a line of its own: sed's \L stops at a NUL.)
    if (text.size() >= 16500 && text.find('\0') == std::string::npos) {
      text += std::string("\0\n", 2);
      lower += std::string("\0\n", 2);
    }
    text += "\xC3\x89T\xC3\x89 \xC3\x80 PARIS \xE4\xB8\xAD\xE6\x96\x87\n";
    lower += "\xC3\xA9t\xC3\xA9 \xC3\xA0 paris \xE4\xB8\xAD\xE6\x96\x87\n";
  }
  folder.write("fr.txt", text);
  const ProgramResult result = folder.run({"fr.txt", "/CL", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(folder.read("fr.txt") == lower);
  // sed lowers it the same way.
  folder.write("sed.txt", text);
  ASSERT_EQ(std::system(("cd '" + folder.path().string() +
                         "' && LC_ALL=C.UTF-8 sed -i 's/.*/\\L&/' sed.txt")
                            .c_str()),
            0);
  EXPECT_TRUE(folder.read("sed.txt") == lower);
}

TEST_F(UnharmedFiles, AByteOrderMarkStaysFirstWhenLinesAreReversedSortedOrPrefixed) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string text = mark + "pear\napple\nfig\n";
  struct Case {
    const char* name;
    std::vector<std::string> conversions;
    std::string expected;
  };
  const Case cases[] = {
      {"reverse each line", {"--add=41"}, mark + "raep\nelppa\ngif\n"},
      {"reverse line order", {"--add=34"}, mark + "fig\napple\npear\n"},
      {"sort", {"--add=sort"}, mark + "apple\nfig\npear\n"},
      {"text at the start of lines", {"/AS=- "}, mark + "- pear\n- apple\n- fig\n"},
      {"reversed, then sorted", {"--add=41", "--add=sort"}, mark + "elppa\ngif\nraep\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("bom.txt", text);
    std::vector<std::string> arguments{"bom.txt"};
    arguments.insert(arguments.end(), c.conversions.begin(), c.conversions.end());
    arguments.push_back("/G");
    const ProgramResult result = folder.run(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(folder.read("bom.txt"), c.expected);
  }
}

TEST_F(UnharmedFiles, AListThatWouldReadUtf16BytesAsTextIsRefusedNamingTheEntries) {
  folder.write("x.txt", "a\nb\n");
  struct Case {
    const char* name;
    std::vector<std::string> list;
    std::string message;
  };
  const Case cases[] = {
      {"a conversion after a wide output",
       {"--charset=UTF-8:UTF-16LE", "/EUD"},
       "Convert character set - UTF-8 to UTF-16LE: \"Convert End of Lines - Unix to DOS\" after "
       "it would read UTF-16LE as bytes; put the character set entry last - the list was not "
       "run"},
      {"a conversion before a wide input",
       {"/CU", "--charset=UTF-32BE:UTF-8"},
       "Convert character set - UTF-32BE to UTF-8: \"Convert to UPPERCASE\" before it would read "
       "UTF-32BE as bytes; put the character set entry first - the list was not run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"x.txt"};
    arguments.insert(arguments.end(), c.list.begin(), c.list.end());
    arguments.push_back("/G");
    const ProgramResult result = folder.run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    EXPECT_EQ(folder.read("x.txt"), "a\nb\n");
  }
  // Conversions between a wide output and the entry that reads it back see text; so do those
  // before a wide output.
  ProgramResult result =
      folder.run({"--stdio", "/EUD", "--charset=UTF-8:UTF-16LE", "/G"}, "a\nb\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, std::string("a\0\r\0\n\0b\0\r\0\n\0", 12));
  result = folder.run(
      {"--stdio", "--charset=UTF-8:UTF-16LE", "--charset=UTF-16LE:UTF-8", "/EUD", "/G"}, "a\nb\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "a\r\nb\r\n");
}

TEST_F(UnharmedFiles, TheDiffOfNamesWithSpacesTabsAndNewlinesAppliesWithPatch) {
  const std::vector<std::string> names = {"sp ace.txt", "ta\tb.txt", "new\nline.txt",
                                          "\xC3\xA9t\xC3\xA9.txt", "plain.txt"};
  for (const std::string& name : names)
    folder.write("tree/" + name, "a cat\nsits\n");
  const ProgramResult diff = folder.run({"--diff", "tree", "/S=cat", "/R=dog", "/G"});
  ASSERT_EQ(diff.status, 0) << diff.err;
  EXPECT_TRUE(contains(diff.out, "--- \"tree/ta\\tb.txt\"\t")) << diff.out;
  EXPECT_TRUE(contains(diff.out, "\n+++ tree/plain.txt\t")) << diff.out;
  folder.write("fix.patch", diff.out);
  const std::string command =
      "cd '" + folder.path().string() + "' && patch -s -p0 < fix.patch > patch.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << folder.read("patch.log");
  for (const std::string& name : names)
    EXPECT_EQ(folder.read("tree/" + name), "a dog\nsits\n") << name;
}

TEST_F(UnharmedFiles, TheDiffOfACharsetConversionShowsTheText) {
  folder.write("w.txt", "caf\xE9\nplain\n");
  ProgramResult diff = folder.run({"--diff", "w.txt", "--charset=windows-1252:UTF-16LE", "/G"});
  EXPECT_EQ(diff.status, 0) << diff.err;
  EXPECT_FALSE(contains(diff.out, "Binary")) << diff.out;
  EXPECT_TRUE(contains(diff.out, "-caf\xE9\n+caf\xC3\xA9\n plain\n")) << diff.out;
  folder.write("a.txt", "plain\n");
  diff = folder.run({"--diff", "a.txt", "--charset=UTF-8:UTF-16LE", "/G"});
  EXPECT_EQ(diff.out, "Text unchanged, written as UTF-16LE: a.txt\n");
  diff = folder.run({"--dry-run", "a.txt", "--charset=UTF-8:UTF-16LE", "/G"});
  EXPECT_TRUE(contains(diff.out, "1 file would change")) << diff.out;
}

TEST_F(UnharmedFiles, ALossyCharacterSetConversionLeavesTheFileAsItWas) {
  const std::string windows = "caf\xE9 na\xEFve \x93q\x94 \x80\n";
  const std::string greek = "\xCE\xB1\xCE\xB2\n";
  struct Case {
    const char* name;
    std::string charset;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"bytes that are no UTF-8", "--charset=UTF-8:UTF-16LE", windows,
       "w.txt: Cannot convert from UTF-8 to UTF-16LE without loss: 5 bytes that are not UTF-8, "
       "the first at byte 4, line 1; left as it is"},
      {"characters windows-1252 lacks", "--charset=UTF-8:windows-1252", "ok\n" + greek,
       "w.txt: Cannot convert from UTF-8 to windows-1252 without loss: 2 characters that "
       "windows-1252 does not have, the first at byte 4, line 2; left as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("w.txt", c.file);
    folder.write("fine.txt", "plain\n");
    for (const char* mode : {"--in-place", "--dry-run", "/T"}) {
      SCOPED_TRACE(mode);
      const ProgramResult result = folder.run({mode, "w.txt", "fine.txt", c.charset, "/G"});
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(contains(result.err, c.message + "\n")) << result.err;
      EXPECT_EQ(folder.read("w.txt"), c.file);
      EXPECT_FALSE(folder.exists("w.txt.tSk"));
    }
  }
  // A substitute asked for by name is used.
  folder.write("w.txt", windows);
  ProgramResult result = folder.run({"w.txt", "--charset=UTF-8:windows-1252:?", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("w.txt"), "caf? na?ve ?q? ?\n");
  folder.write("g.txt", greek);
  result = folder.run({"g.txt", "--charset=UTF-8:windows-1252:report", "/G"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(contains(result.err, "g.txt: Cannot convert character U+03B1 at line 1 to "
                                   "windows-1252\n"))
      << result.err;
  EXPECT_EQ(folder.read("g.txt"), "??\n");
}

TEST_F(UnharmedFiles, AStoredCharsetEntryKeepsItsStoredChoice) {
  // Saved from a command line without a substitute, the entry leaves lossy files; an entry
  // stored with '?' goes on substituting; both read and write back byte for byte.
  ASSERT_EQ(folder.run({"--charset=UTF-8:windows-1252", "--save=leave.fll"}).status, 0);
  ASSERT_EQ(folder.run({"--charset=UTF-8:windows-1252:?", "--save=mark.fll"}).status, 0);
  for (const char* list : {"leave.fll", "mark.fll"}) {
    const std::string bytes = folder.read(list);
    ASSERT_EQ(folder.run({std::string("/F=") + list, "--save=again.fll"}).status, 0);
    EXPECT_EQ(folder.read("again.fll"), bytes) << list;
  }
  folder.write("g.txt", "\xCE\xB1\n");
  EXPECT_EQ(folder.run({"/F=leave.fll", "g.txt", "/G"}).status, 1);
  EXPECT_EQ(folder.read("g.txt"), "\xCE\xB1\n");
  EXPECT_EQ(folder.run({"/F=mark.fll", "g.txt", "/G"}).status, 0);
  EXPECT_EQ(folder.read("g.txt"), "?\n");
}

} // namespace
} // namespace tessik
