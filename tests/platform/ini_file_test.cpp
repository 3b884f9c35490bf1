#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

// What QSettings (Qt 6) gives for each line; kAbsent and kNotText stand for no value and for a
// value that is no plain text.
const char* const kAbsent = "<absent>";
const char* const kNotText = "<not text>";

std::string valueOf(const TIniFile& file, std::string_view key) {
  const auto value = file.value(key);
  if (!value)
    return kAbsent;
  return value->isText ? value->text : kNotText;
}

TEST(IniFileTest, ValuesReadAsQSettingsReadsThem) {
  struct Case {
    const char* name;
    std::string text;
    const char* key;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "[General]\nk=sz:abc\n", "k", "sz:abc"},
      {"before any section", "k=1\n[Other]\nj=2\n", "k", "1"},
      {"other sections are no keys of ours", "[Other]\nk=1\n", "k", kAbsent},
      {"[general] in any case", "[gEnErAl]\nk=1\n", "k", "1"},
      {"[%General] is a group", "[%General]\nk=1\n", "k", kAbsent},
      {"keys and values trimmed", "[General]\n  spaced key  =  sz:b c  \n", "spaced key", "sz:b c"},
      {"quotes keep blanks", "[General]\nk=   \"  sp  \"  \n", "k", "  sp  "},
      {"blanks after a quote go", "[General]\nk=sz:\"a b\" c\n", "k", "sz:a bc"},
      {"a semicolon ends the value", "[General]\nk=sz:a;b\n", "k", "sz:a"},
      {"a quoted semicolon does not", "[General]\nk=\"sz:x ; y\"\n", "k", "sz:x ; y"},
      {"a hash is a character", "[General]\nk=sz:x # y\n", "k", "sz:x # y"},
      {"escapes", "[General]\nk=sz:\\x41\\t\\\"\\\\z\\101\n", "k", "sz:A\t\"\\zA"},
      {"an octal NUL", "[General]\nk=sz:\\0\n", "k", std::string("sz:\0", 4)},
      {"a backslash continues the line", "[General]\nk=sz:one\\\ntwo\n", "k", "sz:onetwo"},
      {"a list", "[General]\nk=a,b\n", "k", kNotText},
      {"@@ stands for @", "[General]\nk=@@x\n", "k", "@x"},
      {"@String()", "[General]\nk=@String(sz:A)\n", "k", "sz:A"},
      {"@Invalid() is no value", "[General]\nk=@Invalid()\n", "k", kAbsent},
      {"a byte array", "[General]\nk=@ByteArray(xy)\n", "k", kNotText},
      {"UTF-8 below U+0100", "[General]\nk=sz:caf\xc3\xa9\n", "k", "sz:caf\xe9"},
      {"past U+00FF", "[General]\nk=sz:\\x263a\n", "k", kNotText},
      {"malformed UTF-8", "[General]\nk=\xff\n", "k", kNotText},
      {"the last of a key wins", "[General]\nk=first\nk=second\n", "k", "second"},
      {"keys match in case", "[General]\nDup=third\n", "dup", kAbsent},
      {"a key's %XX", "[General]\npct%41=1\n", "pctA", "1"},
      {"a key's backslash is a group", "[General]\na\\b=1\n", "a", kAbsent},
      {"CR LF lines", "[General]\r\nk=1\r\nj=2\r\n", "j", "2"},
      {"comment lines", "; note\n[General]\n;k=1\nk=2\n", "k", "2"},
      {"a line without '='", "[General]\nnoequals\nk=1\n", "k", "1"},
      {"an empty value", "[General]\nk=\n", "k", ""},
      {"a byte-order mark", "\xEF\xBB\xBF[General]\nk=1\n", "k", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TIniFile file(c.text);
    EXPECT_FALSE(file.damaged());
    EXPECT_EQ(valueOf(file, c.key), c.expected);
  }
}

TEST(IniFileTest, AHeaderWithoutItsBracketIsDamage) {
  EXPECT_TRUE(TIniFile("[General\nk=1\n").damaged());
  EXPECT_FALSE(TIniFile("[General]\nk=1\n").damaged());
}

TEST(IniFileTest, ChangesRewriteOneLineAndLeaveTheRest) {
  struct Case {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
  };
  const Case cases[] = {
      {"an empty file", "", "k", "v", "[General]\nk=v\n"},
      {"a value changed in its place", "; mine\n[General]\nk=old ; note\nj=2\n\n[Other]\nx=y\n",
       "k", "new", "; mine\n[General]\nk=new; note\nj=2\n\n[Other]\nx=y\n"},
      {"a new key ends the general section", "[General]\na=1\n\n[Other]\nx=y\n[General]\nb=2\n",
       "c", "3", "[General]\na=1\nc=3\n\n[Other]\nx=y\n[General]\nb=2\n"},
      {"after a header with no keys", "[General]\n[Other]\nx=y\n", "c", "3",
       "[General]\nc=3\n[Other]\nx=y\n"},
      {"after the keys before any section", "a=1\r\n[Other]\r\nx=y\r\n", "c", "3",
       "a=1\r\nc=3\n[Other]\r\nx=y\r\n"},
      {"no general section yet", "[Other]\nx=y\n", "c", "3", "[General]\nc=3\n\n[Other]\nx=y\n"},
      {"a last line without its end", "[General]\na=1", "c", "3", "[General]\na=1\nc=3\n"},
      {"the last of two is the one changed", "[General]\nk=1\nk=2\n", "k", "3",
       "[General]\nk=1\nk=3\n"},
      {"escaped as QSettings writes", "", "a b",
       "sz: x;\"\\\t\x01"
       "a",
       "[General]\na%20b=\"sz: x;\\\"\\\\\\t\\x1\\x61\"\n"},
      {"a trailing blank is quoted", "", "k", "sz:a ", "[General]\nk=\"sz:a \"\n"},
      {"a leading @ doubled", "", "k", "@x", "[General]\nk=@@x\n"},
      {"bytes past ASCII in UTF-8", "", "k", "caf\xe9", "[General]\nk=caf\xc3\xa9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIniFile file(c.before);
    file.setValue(c.key, c.value);
    EXPECT_EQ(file.text(), c.after);
    // What was written reads back as it was given.
    EXPECT_EQ(valueOf(TIniFile(file.text()), c.key), c.value);
  }
}

TEST(IniFileTest, AKeysSlashIsWrittenAsABackslash) {
  EXPECT_EQ(iniEscapedKey("a/b"), "a\\b");
}

} // namespace
} // namespace tessik
