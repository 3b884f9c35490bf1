#include "model/component_stream.h"
#include "model/conversion_catalogue.h"
#include "model/entry_catalogue.h"
#include "model/entry_options.h"
#include "model/io_entries.h"
#include "model/list_object.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"
#include "model/settings_store.h"
#include "recipe_round_trip.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

std::string streamed(const TListObject& entry) {
  std::string bytes;
  TStreamWriter writer(bytes);
  writer.writeShortName(entry.className());
  entry.writeFields(writer);
  return bytes;
}

std::unique_ptr<TListObject> made(std::string_view text) {
  TOptionProblem problem;
  std::unique_ptr<TListObject> entry = entryFromOptions(text, problem);
  EXPECT_TRUE(entry) << text << ": " << problem.text;
  return entry;
}

// What a name and its fields make, by the caption the list shows.
TEST(EntryOptions, NamesAndFieldsMakeTheirEntries) {
  struct Case {
    std::string_view text;
    std::string_view title;
  };
  const Case cases[] = {
      {"rot13", "Unscramble (ROT13)"},
      {"base64-decode", "MIME Decode (Base 64)"},
      {"24", "MIME Decode (Base 64)"},
      {"Upper-Case", "Convert to UPPERCASE"},
      {"old-remove-duplicates", "Error: Use new Remove duplicate lines function"},
      {"built-in-conversion,id=-1", "<error>"},
      {"tabs-to-spaces,width=4", "Convert Tabs to Spaces (4)"},
      {"centre-in-width", "Centre in width of 80"},
      {"width,id=2,width=72", "Word wrap (column width 72)"},
      {"search-replace,search=colour,replace=color,case=ignore,whole-words",
       "Replace 'colour' with 'color'"},
      {"search-replace,search=\"a,b\",replace=x=y", "Replace 'a,b' with 'x=y'"},
      {"search-replace, search=\\009 , replace=\"\"", "Replace '\\009 ' with ''"},
      {"end-of-line,from=fixed,length=72,to=dos", "Convert End of Lines - Fixed (72) to DOS"},
      {"end-of-line,from=auto,to=none", "Convert End of Lines - Auto to None"},
      {"end-of-line", "Convert End of Lines - Unix to DOS"},
      {"line-numbers,start=1,step=1", "Add line numbers (1,1)"},
      {"delete-columns,method=start-width,first=20,second=10", "Delete 10 chars from column 20"},
      {"head-tail,action=exclude,count=5,unit=characters,from=end",
       "Exclude 5 chars from end of file"},
      {"character-maths,operation=xor,operand=32", "Char maths: Xor 32"},
      {"character-maths,operation=8", "Char maths: Not"},
      {"sort,reverse,remove-duplicates=yes", "Sort in reverse order, remove duplicates"},
      {"remove-duplicate-lines,ignore-case=no,ignore-leading=3",
       "Remove duplicate lines, ignore leading 3"},
      {"only-duplicate-lines", "Only show duplicate lines, ignore case"},
      {"split,size=1024", "Split at 1024 bytes"},
      {"merge-files,file=all.txt", "Merge into all.txt"},
      {"merge,mode=2,file=bad.txt", "Remove lines found in bad.txt"},
      {"external-program,command=sort -r", "Execute sort -r"},
      {"comment,caption=Tidy up,comment=\"first\\r\\nsecond\"", "Tidy up"},
      {"insert-column,column=-2,text=\" | \"", "Insert column -2 ' | '"},
      {"text-at-line-start", "Add text to start of lines - > "},
      {"add-text,id=2,text=--", "Add text at end of file - --"},
      {"character-map,file=/maps/greek.map,65=a", "greek - Map"},
      {"charset,from=windows-1252,to=UTF-8,unconvertible=fffd",
       "Convert character set - windows-1252 to UTF-8"},
      {"replace-pattern,pattern=(\\w+)@(\\w+),replace=\\2 at \\1",
       "Replace pattern '(\\w+)@(\\w+)' with '\\2 at \\1'"},
      {"drop-lines-matching,pattern=^#", "Remove lines matching '^#'"},
      {"input,from=clipboard", "<clipboard input>"},
      {"output,test-mode=no,keep-date=no", "<file output>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const std::unique_ptr<TListObject> entry = made(c.text);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title(), c.title);
  }
}

TEST(EntryOptions, FieldsTakeTheirValues) {
  auto search = made("search-replace,search=colour,replace=color,case=match,whole-words");
  auto& s = dynamic_cast<TSearchObject&>(*search);
  EXPECT_EQ(s.searchString, "colour");
  EXPECT_EQ(s.replaceString, "color");
  EXPECT_TRUE(s.caseMatch);
  EXPECT_TRUE(s.wholeWord);

  auto map = made("character-map,65=a,66=,9=\\032\\032");
  auto& m = dynamic_cast<TUserObject&>(*map);
  EXPECT_EQ(m.map[65], "a");
  EXPECT_EQ(m.map[66], "");
  EXPECT_EQ(m.map[9], "\\032\\032");
  EXPECT_EQ(m.map[67], "C") << "the other characters stay as they are";

  // Short texts are cut as the page and the files cut them.
  auto output = made("output,extension=" + std::string(300, 'x'));
  EXPECT_EQ(dynamic_cast<TOutputObject&>(*output).newExtension.size(), 255u);
}

// A command line or recipe means the same whatever the user last committed in the window: the
// fields not given hold a new entry's values on a fresh installation.
TEST(EntryOptions, FieldsNotGivenTakeANewEntrysValues) {
  EXPECT_EQ(made("tabs-to-spaces")->title(), "Convert Tabs to Spaces (8)");
  EXPECT_EQ(made("line-numbers")->title(), "Add line numbers (100,10)");
  EXPECT_TRUE(dynamic_cast<TOutputObject&>(*made("output")).testMode);
}

TEST(EntryOptions, ProblemsSayWhatWasExpectedAndWhere) {
  struct Case {
    std::string_view text;
    std::string problem;
    std::size_t at;
  };
  const std::string numbers = "expected a conversion number from 1 to " +
                              std::to_string(lastConversionId()) +
                              " or a name, as tessik --help lists them, ";
  const Case cases[] = {
      {"rot-13",
       "no conversion or entry is named \"rot-13\" (did you mean rot13?); tessik --help "
       "lists the names",
       0},
      {"base64-decod",
       "no conversion or entry is named \"base64-decod\" (did you mean "
       "base64-decode or base64-encode?); tessik --help lists the names",
       0},
      {"", "expected the name of a conversion or entry", 0},
      {"99", numbers + "not \"99\"", 0},
      {"31", numbers + "not \"31\"", 0},
      {"search-replace,serch=a",
       "search-replace has no field \"serch\" (did you mean search?); "
       "its fields are search, replace, case, whole-words",
       15},
      {"rot13,width=4", "rot13 has no field \"width\"; it has no fields", 6},
      {"character-map,256=x", "character-map has no field \"256\"; its fields are file, 0 to 255",
       14},
      {"end-of-line,from=vms", "from= takes unix|mac|dos|auto|fixed, not \"vms\"", 12},
      {"search-replace,case=maybe", "case= takes ignore|match, not \"maybe\"", 15},
      {"sort,reverse=perhaps", "reverse= takes yes|no, not \"perhaps\"", 5},
      {"tabs-to-spaces,width=four", "width= takes 1..100000, not \"four\"", 15},
      {"tabs-to-spaces,width", "width= takes 1..100000", 15},
      {"search-replace,search", "search= takes TEXT", 15},
      {"tabs-to-spaces,width=1,width=2", "width= is given twice", 23},
      {"width,width=4",
       "width needs id=N, or one of its names: tabs-to-spaces, spaces-to-tabs, "
       "word-wrap, pad-to-width, centre-in-width, right-justify",
       0},
      {"rot13,id=5", "rot13 sets id= itself", 6},
      {"built-in-conversion,id=x", "id= takes N, not \"x\"", 20},
      {"search-replace,search=\"a", "the quoted value has no closing \"", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    TOptionProblem problem;
    EXPECT_FALSE(entryFromOptions(c.text, problem));
    EXPECT_EQ(problem.text, c.problem);
    EXPECT_EQ(problem.at, c.at);
  }
}

TEST(EntryOptions, SettingFieldsSetsAllOrNothing) {
  TMemorySettingsStore nothing;
  TInputObject input(nothing);
  TOptionProblem problem;
  ASSERT_TRUE(setEntryFields(input, "from=clipboard,subfolders=no,binary=ask", problem));
  EXPECT_FALSE(input.inputFromFile);
  EXPECT_FALSE(input.recursion);
  EXPECT_EQ(input.skipBinary, 2);
  EXPECT_FALSE(setEntryFields(input, "confirm,binary=sometimes", problem));
  EXPECT_EQ(problem.text, "binary= takes process|skip|ask, not \"sometimes\"");
  EXPECT_FALSE(input.promptEachFile) << "nothing set when a field cannot be";
  EXPECT_FALSE(setEntryFields(input, "subfolder=yes", problem));
  EXPECT_EQ(problem.text, "input has no field \"subfolder\" (did you mean subfolders?); its fields "
                          "are confirm, subfolders, binary, from, text");
}

// Seeded random values in every field of every kind and variant: the generic form reads back
// as an entry that writes the same bytes to a filter list file, and is written the same again.
TEST(EntryOptions, TheGenericFormOfEveryEntryReadsBackByteForByte) {
  std::mt19937 random(20260412);
  for (const TNamedEntry& named : entryNames()) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(named.name) + " " + std::to_string(round));
      std::unique_ptr<TListObject> entry = freshEntry(*named.kind, named.variant.value_or(0));
      testing::fillWithRandomValues(*entry, random, round % 2 == 0);
      const std::string form = entryOptions(*entry);
      TOptionProblem problem;
      const std::unique_ptr<TListObject> back = entryFromOptions(form, problem);
      ASSERT_TRUE(back) << form << ": " << problem.text;
      EXPECT_EQ(streamed(*back), streamed(*entry)) << form;
      EXPECT_EQ(entryOptions(*back), form);
    }
  }
}

TEST(EntryOptions, GenericFormsNameWhatDiffers) {
  EXPECT_EQ(entryOptions(*made("rot13")), "rot13");
  EXPECT_EQ(entryOptions(*made("built-in-conversion,id=-1")), "built-in-conversion,id=-1");
  EXPECT_EQ(entryOptions(*made("search-replace,search=a,whole-words")),
            "search-replace,search=a,replace=,case=ignore,whole-words=yes");
  // A map names only the replacements that differ from the character itself.
  EXPECT_EQ(entryOptions(*made("character-map,65=a,43=\",\",66=B,44=\",\"")),
            "character-map,file=,43=\",\",65=a");
}

TEST(EntryOptions, EveryKindDescribesItsFields) {
  const auto described = [](const TEntryKind& kind) {
    std::string text;
    for (const TFieldDescription& d : fieldDescriptions(kind))
      text += d.name + "=" + d.takes + " ";
    return text;
  };
  EXPECT_EQ(described(TEOLObject::entryKind),
            "from=unix|mac|dos|auto|fixed length=1..99999 remove-bad=yes|no to=unix|mac|dos|none ");
  EXPECT_EQ(described(TNumberObject::entryKind), "width=1..100000 ");
  EXPECT_EQ(described(TUserObject::entryKind), "file=TEXT CODE=TEXT ");
  EXPECT_EQ(described(TListObject::entryKind), "");
  for (const TEntryKind* kind : entryKinds()) {
    for (const TFieldDescription& d : fieldDescriptions(*kind)) {
      SCOPED_TRACE(std::string(kind->name) + " " + d.name);
      EXPECT_FALSE(d.name.empty());
      EXPECT_FALSE(d.takes.empty());
    }
  }
}

} // namespace
} // namespace tessik
