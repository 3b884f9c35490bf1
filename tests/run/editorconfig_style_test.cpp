#include "run/editorconfig_style.h"
#include "support/chain_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using Properties = std::vector<TEditorConfigProperty>;

std::string applied(const TFileStyle& style) {
  std::string text;
  for (const std::string& part : style.applied)
    text += (text.empty() ? "" : "; ") + part;
  return text;
}

TEST(EditorConfigStyle, EachPropertyAsksForItsConversionAndNothingElseDoes) {
  struct Case {
    const char* name;
    Properties properties;
    std::string fileName;
    std::string applied;
  };
  const Case cases[] = {
      {"line ends", {{"end_of_line", "crlf"}}, "a.bat", "end_of_line=crlf"},
      {"every kind of line end", {{"end_of_line", "cr"}}, "a", "end_of_line=cr"},
      {"blanks at line ends",
       {{"trim_trailing_whitespace", "true"}},
       "a",
       "trim_trailing_whitespace=true"},
      {"a final line end", {{"insert_final_newline", "true"}}, "a", "insert_final_newline=true"},
      {"a character set", {{"charset", "utf-16le"}}, "a", "charset=utf-16le"},
      {"tabs at a width",
       {{"indent_style", "tab"}, {"tab_width", "8"}},
       "a.c",
       "indent_style=tab, tab_width=8"},
      {"tabs in a make file",
       {{"indent_style", "tab"}, {"tab_width", "4"}},
       "Makefile",
       "indent_style=tab, tab_width=4"},
      {"all in the order they run",
       {{"end_of_line", "lf"},
        {"insert_final_newline", "true"},
        {"charset", "latin1"},
        {"indent_style", "space"},
        {"tab_width", "2"},
        {"trim_trailing_whitespace", "true"}},
       "a.c",
       "charset=latin1; trim_trailing_whitespace=true; indent_style=space, tab_width=2; "
       "insert_final_newline=true; end_of_line=lf"},
      // Nothing
      {"unset",
       {{"end_of_line", "unset"}, {"charset", "unset"}, {"indent_style", "unset"}},
       "a",
       ""},
      {"unknown values",
       {{"end_of_line", "banana"}, {"charset", "utf-32"}, {"indent_style", "x"}},
       "a",
       ""},
      {"unknown properties", {{"frobnicate", "true"}, {"max_line_length", "80"}}, "a", ""},
      {"false takes nothing away",
       {{"trim_trailing_whitespace", "false"}, {"insert_final_newline", "false"}},
       "a",
       ""},
      {"an indent style without a width",
       {{"indent_style", "tab"}, {"indent_size", "tab"}},
       "a",
       ""},
      {"a width of no use", {{"indent_style", "space"}, {"tab_width", "0"}}, "a", ""},
      {"a width too wide", {{"indent_style", "space"}, {"tab_width", "1000"}}, "a", ""},
      {"a width that is no number", {{"indent_style", "space"}, {"tab_width", "4x"}}, "a", ""},
      {"spaces would break a make file's recipes",
       {{"indent_style", "space"}, {"tab_width", "4"}},
       "Makefile",
       ""},
      {"nor an included one", {{"indent_style", "space"}, {"tab_width", "4"}}, "rules.mk", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFileStyle style = styleFromProperties(c.properties, c.fileName);
    EXPECT_EQ(applied(style), c.applied);
    EXPECT_EQ(style.asksNothing(), c.applied.empty());
  }
}

TEST(EditorConfigStyle, MakeFilesAreKnownByTheirNames) {
  for (const char* name : {"Makefile", "makefile", "GNUmakefile", "Makefile.am", "Makefile.in",
                           "common.mk", "rules.mak", "build.make"})
    EXPECT_TRUE(isMakeFileName(name)) << name;
  for (const char* name : {"Makefiles", "Makefile-old", "notes.txt", "mk", "Rakefile"})
    EXPECT_FALSE(isMakeFileName(name)) << name;
}

TEST(EditorConfigStyle, TheBytesTellTheCurrentCharacterSet) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string bytes;
    TTextSet set;
    bool fitsLatin1;
  };
  const Case cases[] = {
      {"empty", "", TTextSet::Ascii, true},
      {"ASCII", "plain\n", TTextSet::Ascii, true},
      {"UTF-8 within latin1", "caf\xC3\xA9", TTextSet::Utf8, true},
      {"UTF-8 beyond latin1", "\xE2\x82\xAC 5", TTextSet::Utf8, false},
      {"a byte order mark", "\xEF\xBB\xBFx", TTextSet::Utf8Bom, true},
      {"not UTF-8", "caf\xE9", TTextSet::Latin1, true},
      {"NUL bytes", "a\0b"s, TTextSet::Unknown, true},
      {"a byte order mark before bytes that are not UTF-8", "\xEF\xBB\xBF\xE9", TTextSet::Unknown,
       true},
      {"UTF-16LE within latin1",
       "\xFF\xFE"
       "a\0\xE9\0"s,
       TTextSet::Utf16Le, true},
      {"UTF-16LE beyond latin1",
       "\xFF\xFE"
       "a\0\xAC\x20"s,
       TTextSet::Utf16Le, false},
      {"UTF-16BE", "\xFE\xFF\0a"s, TTextSet::Utf16Be, true},
      {"UTF-32LE", "\xFF\xFE\0\0a\0\0\0"s, TTextSet::Utf32Le, true},
      {"UTF-32BE beyond latin1", "\0\0\xFE\xFF\0\x01\0\0"s, TTextSet::Utf32Be, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTextFacts facts = textFactsOf(std::string_view(c.bytes));
    EXPECT_EQ(facts.set, c.set);
    EXPECT_EQ(facts.fitsLatin1, c.fitsLatin1);
  }
}

TEST(EditorConfigStyle, AFileIsReadWholeOnlyForItsCharset) {
  testing::TempFolder folder;
  // A character cut by the end of the first block read is still UTF-8; a byte that is not
  // comes after it.
  const std::string cut = std::string(65535, 'a') + "\xC3\xA9";
  EXPECT_EQ(textFactsOf(folder.write("cut.txt", cut), true).set, TTextSet::Utf8);
  const std::string late = std::string(200000, 'a') + "\xE9";
  const std::string path = folder.write("late.txt", late);
  EXPECT_EQ(textFactsOf(path, true).set, TTextSet::Latin1);
  // Without the charset only a wide byte order mark is looked for.
  EXPECT_EQ(textFactsOf(path, false).set, TTextSet::Ascii);
  EXPECT_EQ(textFactsOf(folder.write("wide.txt", std::string("\xFE\xFF\0a", 4)), false).set,
            TTextSet::Utf16Be);
}

// The conversions of a style, run over a file's bytes whole and cut at every offset.
std::string convert(const Properties& properties, const std::string& bytes,
                    std::vector<std::string>* problems = nullptr) {
  const TFileStyle style = styleFromProperties(properties, "a.txt");
  const TPerFileConversions::Choice choice =
      conversionsFor(style, textFactsOf(std::string_view(bytes)), "/data/a.txt");
  if (problems)
    *problems = choice.problems;
  if (choice.key.empty())
    return bytes;
  return testing::runEverySplit(choice.build, bytes).text();
}

TEST(EditorConfigStyle, ConversionsMakeTheTextFollowItsProperties) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    Properties properties;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"line ends", {{"end_of_line", "crlf"}}, "a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
      {"LF and a final line end",
       {{"end_of_line", "lf"}, {"insert_final_newline", "true"}},
       "a\r\nb",
       "a\nb\n"},
      {"a final line end of the declared kind",
       {{"end_of_line", "crlf"}, {"insert_final_newline", "true"}},
       "one line",
       "one line\r\n"},
      {"blanks at line ends", {{"trim_trailing_whitespace", "true"}}, "a \t\nb  ", "a\nb"},
      {"indentation",
       {{"indent_style", "tab"}, {"tab_width", "4"}},
       "    a\n      b  c\n",
       "\ta\n\t  b  c\n"},
      {"to latin1", {{"charset", "latin1"}}, "caf\xC3\xA9\n", "caf\xE9\n"},
      {"from latin1", {{"charset", "utf-8"}}, "caf\xE9\n", "caf\xC3\xA9\n"},
      {"a byte order mark dropped", {{"charset", "utf-8"}}, "\xEF\xBB\xBFx", "x"},
      {"a byte order mark added", {{"charset", "utf-8-bom"}}, "x", "\xEF\xBB\xBFx"},
      {"to UTF-16 after the other conversions",
       {{"charset", "utf-16le"}, {"end_of_line", "crlf"}},
       "a\n",
       "\xFF\xFE"
       "a\0\r\0\n\0"s},
      {"UTF-16 through UTF-8 and back",
       {{"trim_trailing_whitespace", "true"}, {"end_of_line", "lf"}},
       "\xFF\xFE"
       "a\0 \0\r\0\n\0"s,
       "\xFF\xFE"
       "a\0\n\0"s},
      {"UTF-16 to the other byte order",
       {{"charset", "utf-16be"}},
       "\xFF\xFE"
       "a\0"s,
       "\xFE\xFF\0a"s},
      {"already in its set", {{"charset", "latin1"}}, "plain\n", "plain\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    EXPECT_EQ(convert(c.properties, c.input, &problems), c.expected);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

TEST(EditorConfigStyle, ACharsetThatWouldLoseTextIsNamedAndNotApplied) {
  using namespace std::string_literals;
  std::vector<std::string> problems;
  EXPECT_EQ(convert({{"charset", "latin1"}, {"end_of_line", "lf"}}, "\xE2\x82\xAC\r\n", &problems),
            "\xE2\x82\xAC\n");
  EXPECT_EQ(problems,
            std::vector<std::string>{"Not converted to latin1: /data/a.txt holds characters that "
                                     "latin1 lacks"});
  EXPECT_EQ(convert({{"charset", "utf-8"}}, "a\0b"s, &problems), "a\0b"s);
  EXPECT_EQ(problems, std::vector<std::string>{"Not converted to utf-8: the character set of "
                                               "/data/a.txt cannot be told"});
}

// Files whose properties differ only in what converts nothing share one chain; what a dry run
// names is each file's own.
TEST(EditorConfigStyle, TheKeyIsWhatIsConverted) {
  const TTextFacts ascii = textFactsOf(std::string_view("x"));
  const auto choice = [&](const Properties& properties) {
    return conversionsFor(styleFromProperties(properties, "a"), ascii, "/data/a");
  };
  const auto plain = choice({{"end_of_line", "lf"}});
  const auto more =
      choice({{"end_of_line", "lf"}, {"max_line_length", "80"}, {"charset", "utf-8"}});
  EXPECT_EQ(plain.key, more.key);
  EXPECT_EQ(plain.applied, "end_of_line=lf");
  EXPECT_EQ(more.applied, "charset=utf-8, end_of_line=lf");
  EXPECT_NE(choice({{"end_of_line", "crlf"}}).key, plain.key);
  EXPECT_NE(choice({{"end_of_line", "cr"}}).key, plain.key);
  EXPECT_TRUE(choice({{"charset", "utf-8"}}).key.empty());
  EXPECT_TRUE(choice({}).key.empty());
}

} // namespace
} // namespace tessik
