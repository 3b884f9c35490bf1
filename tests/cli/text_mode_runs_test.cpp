// The text modes and the character set conversion, through the real program.

#include "program_runner.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

class TextModeRuns : public ::testing::Test {
protected:
  TextModeRuns() {
    EXPECT_EQ(folder.run({"--set", "testMode=0", "--set", "retainDate=0"}).status, 0);
  }
  ProgramFolder folder;
};

TEST_F(TextModeRuns, NewListsDetectEachFile) {
  folder.write("u.txt", "stra\xC3\x9F"
                        "e \xD0\xB6\xD1\x83\xD0\xBA\n");
  folder.write("w.txt", "caf\xE9\r\n");
  const ProgramResult result = folder.run({"u.txt", "w.txt", "/CU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("u.txt"), "STRASSE \xD0\x96\xD0\xA3\xD0\x9A\n");
  EXPECT_EQ(folder.read("w.txt"), "CAF\xC9\r\n");
}

TEST_F(TextModeRuns, TheModeIsChosenShownRememberedAndSaved) {
  ProgramResult result = folder.run({"--text=unix", "/CU", "--print", "--save=u.fll"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Text mode: Unix\n"), std::string::npos) << result.out;
  result = folder.run({"/F=" + folder.file("u.fll"), "--print"});
  EXPECT_NE(result.out.find("Text mode: Unix\n"), std::string::npos) << result.out;

  EXPECT_EQ(folder.run({"--set", "textMode=windows"}).status, 0);
  result = folder.run({"/CU", "--print", "--save=w.fll"});
  EXPECT_NE(result.out.find("Text mode: Windows\n"), std::string::npos) << result.out;
  // A Windows list is a list of the original format: version 13.
  EXPECT_NE(folder.read("w.fll").find(std::string("\x07Version\x02\x0d", 9)), std::string::npos);

  result = folder.run({"--text=mac", "/CU", "--print"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--text takes windows, unix or detect"), std::string::npos);
  EXPECT_EQ(folder.run({"--set", "textMode=dos"}).status, 2);
}

TEST_F(TextModeRuns, UnixBase64IsReadByBase64) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += static_cast<char>(i * 7);
  const ProgramResult result =
      folder.run({"--stdio", "/BP", "--text=unix", "--add=23", "/G"}, bytes);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find('\r'), std::string::npos);
  folder.write("x.b64", result.out);
  EXPECT_EQ(
      std::system(
          ("base64 -d < '" + folder.file("x.b64") + "' > '" + folder.file("x.bin") + "'").c_str()),
      0);
  EXPECT_EQ(folder.read("x.bin"), bytes);
}

TEST_F(TextModeRuns, CharsetConversionOnTheCommandLine) {
  ProgramResult result =
      folder.run({"--stdio", "--charset=UTF-16:UTF-8", "/G"}, std::string("\xFF\xFEh\0\xE9\0", 6));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "h\xC3\xA9");

  folder.write("bad.txt", "a\nb\n\xE9\n");
  result = folder.run({"bad.txt", "--charset=UTF-8:ISO-8859-1:report", "/G"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("bad.txt: Cannot convert byte 0xE9 at line 3 from UTF-8"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(folder.read("bad.txt"), "a\nb\n?\n");

  result = folder.run({"bad.txt", "--charset=UTF-8:KLINGON", "/G"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Unknown character set KLINGON"), std::string::npos) << result.err;
  result = folder.run({"bad.txt", "--charset=UTF-8", "/G"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--charset takes FROM:TO"), std::string::npos) << result.err;
}

// The conversions after a character set entry see the text it writes, not the file's bytes.
TEST_F(TextModeRuns, ConversionsAfterACharsetEntryFollowItsTarget) {
  folder.write("w.txt", "CAF\xC9\n");
  ProgramResult result = folder.run({"w.txt", "--charset=windows-1252:UTF-8", "/CL", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("w.txt"), "caf\xC3\xA9\n");

  // A UTF-16 file with CR LF: the wrap inserts CR LF, not a lone CR.
  folder.write("u16.txt", std::string("\xFF\xFE"
                                      "a\0a\0a\0 \0b\0b\0b\0\r\0\n\0",
                                      20));
  result = folder.run({"u16.txt", "--charset=BOM:UTF-8", "/WW4", "/BP", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("u16.txt"), "aaa \r\nbbb\r\n");
}

// A binary-skipping list whose first conversion names the inputs' character set tests them by
// it: UTF-16 files are text to it, and so is Cyrillic Windows-1251; other lists still skip them.
TEST_F(TextModeRuns, ACharsetEntryReadsUtf16FilesThatOtherListsSkip) {
  const std::string utf16("\xFF\xFEh\0\xE9\0\n\0", 8);
  folder.write("u16.txt", utf16);
  folder.write("png.bin", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  ProgramResult result = folder.run({"u16.txt", "png.bin", "--charset=BOM:UTF-8", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("u16.txt"), "h\xC3\xA9\n");
  EXPECT_EQ(folder.read("png.bin"), std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));

  folder.write("u16.txt", utf16);
  result = folder.run({"u16.txt", "--charset=UTF-16:UTF-8", "/G"});
  EXPECT_EQ(folder.read("u16.txt"), "h\xC3\xA9\n");

  // A named byte set: text in it is mostly above 128, and only NUL bytes make a file binary.
  folder.write("cyr.txt", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\n");
  result = folder.run({"cyr.txt", "png.bin", "--charset=windows-1251:UTF-8", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("cyr.txt"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                                    "\xD0\xBC\xD0\xB8\xD1\x80\n");
  EXPECT_EQ(folder.read("png.bin"), std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));

  folder.write("u16.txt", utf16);
  result = folder.run({"u16.txt", "/EDU", "/G"});
  EXPECT_NE(result.err.find("Skipped binary file"), std::string::npos) << result.err;
  EXPECT_EQ(folder.read("u16.txt"), utf16);
}

} // namespace
} // namespace tessik
