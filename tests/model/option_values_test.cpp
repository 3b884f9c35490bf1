#include "model/name_suggestions.h"
#include "model/option_values.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;

std::string shown(const std::vector<TOptionField>& fields) {
  std::string text;
  for (const TOptionField& f : fields)
    text += "[" + f.name + (f.value ? "=" + *f.value : "") + "@" + std::to_string(f.at) + "]";
  return text;
}

TEST(OptionValues, FieldListsSplitAtCommasOutsideQuotes) {
  struct Case {
    std::string_view text;
    std::string fields;
  };
  const Case cases[] = {
      {"", ""},
      {"a=1", "[a=1@0]"},
      {"search=colour,replace=color,whole-words",
       "[search=colour@0][replace=color@14][whole-words@28]"},
      // Equals signs after the first belong to the value; so do blanks, backslashes and quotes
      // that do not open it.
      {"search=a=b,replace= x\\009\"", "[search=a=b@0][replace= x\\009\"@11]"},
      // Blanks before a name, empty fields and a last ',' are no fields.
      {" a=1,, b=2,", "[a=1@1][b=2@7]"},
      {"a=", "[a=@0]"},
      // Quoted values hold commas, quotes, escapes and any byte.
      {"a=\"x,y\",b=\"say \\\"hi\\\"\"", "[a=x,y@0][b=say \"hi\"@8]"},
      {"a=\"\\\\\\n\\r\\t\\x00\\xfF\"", "[a=\\\n\r\t\0\xff@0]"s},
      {"a=\"\"  ,b", "[a=@0][b@7]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::vector<TOptionField> fields;
    TOptionProblem problem;
    ASSERT_TRUE(splitOptionFields(c.text, fields, problem)) << problem.text;
    EXPECT_EQ(shown(fields), c.fields);
  }
}

TEST(OptionValues, UnreadableFieldListsSayWhatWasExpectedAndWhere) {
  struct Case {
    std::string_view text;
    std::string_view problem;
    std::size_t at;
  };
  const Case cases[] = {
      {"a=1,b=\"open", "the quoted value has no closing \"", 6},
      {"a=\"x\"y", "expected ',' after the closing \" of a=", 5},
      {"a=\"\\q\"",
       "expected \\\", \\\\, \\n, \\r, \\t or \\x and two hex digits after the backslash "
       "in a quoted value",
       3},
      {"a=\"\\x4\"",
       "expected \\\", \\\\, \\n, \\r, \\t or \\x and two hex digits after the backslash "
       "in a quoted value",
       3},
      {"x=1,=2", "expected a field name before '='", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::vector<TOptionField> fields;
    TOptionProblem problem;
    EXPECT_FALSE(splitOptionFields(c.text, fields, problem));
    EXPECT_EQ(problem.text, c.problem);
    EXPECT_EQ(problem.at, c.at);
  }
}

TEST(OptionValues, ValuesStandAsTheyAreWhereTheyCan) {
  struct Case {
    std::string value;
    std::string_view written;
    std::string_view single;
  };
  const Case cases[] = {
      {"colour", "colour", "colour"},
      {"", "", ""},
      {"\\009 and \\\\", "\\009 and \\\\", "\\009 and \\\\"},
      {"(\\w+)@(\\w+)", "(\\w+)@(\\w+)", "(\\w+)@(\\w+)"},
      {"say \"hi\"", "say \"hi\"", "say \"hi\""},
      {"łukasz 日本", "łukasz 日本", "łukasz 日本"},
      {"a,b", "\"a,b\"", "a,b"},
      {"a,", "\"a,\"", "\"a,\""},
      {"\"x", "\"\\\"x\"", "\"\\\"x\""},
      {" | ", "\" | \"", "\" | \""},
      {"a\tb\r\n", "\"a\\tb\\r\\n\"", "\"a\\tb\\r\\n\""},
      {"caf\xE9 \x01\x7F", "\"caf\\xE9 \\x01\\x7F\"", "\"caf\\xE9 \\x01\\x7F\""},
      {"\xC2\x85", "\"\\xC2\\x85\"", "\"\\xC2\\x85\""}, // U+0085, a control character
      {"\0"s, "\"\\x00\"", "\"\\x00\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(optionValue(c.value), c.written);
    EXPECT_EQ(singleOptionValue(c.value), c.single);
  }
}

// Any bytes, written and read back, in a field list and as a value of their own.
TEST(OptionValues, EveryByteSurvivesTheTrip) {
  std::mt19937 random(20260411);
  for (int round = 0; round < 2000; ++round) {
    std::string value;
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly the bytes that matter to the syntax, some of any value.
      static const char interesting[] = {',', '"', '\\', ' ', '=', 'x', '\t', '\n', '#'};
      value += random() % 3 == 0 ? static_cast<char>(random() % 256)
                                 : interesting[random() % sizeof interesting];
    }
    SCOPED_TRACE(value);
    std::vector<TOptionField> fields;
    TOptionProblem problem;
    ASSERT_TRUE(splitOptionFields("a=" + optionValue(value) + ",b", fields, problem))
        << problem.text;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].value, value);
    std::string single;
    ASSERT_TRUE(readOptionValue(singleOptionValue(value), single, problem)) << problem.text;
    EXPECT_EQ(single, value);
  }
}

TEST(NameSuggestions, DistancesCountEditsAndSwaps) {
  EXPECT_EQ(editDistance("", ""), 0u);
  EXPECT_EQ(editDistance("rot13", "rot13"), 0u);
  EXPECT_EQ(editDistance("rot-13", "rot13"), 1u);
  EXPECT_EQ(editDistance("ROT13", "rot13"), 0u);
  EXPECT_EQ(editDistance("uppre-case", "upper-case"), 1u);
  EXPECT_EQ(editDistance("kitten", "sitting"), 3u);
  EXPECT_EQ(editDistance("", "abc"), 3u);
}

TEST(NameSuggestions, TheNearestNamesAreSuggested) {
  const std::string_view names[] = {"base64-encode", "base64-decode", "rot13",
                                    "upper-case",    "lower-case",    "sort"};
  EXPECT_EQ(didYouMean("base64-decod", names), " (did you mean base64-decode or base64-encode?)");
  EXPECT_EQ(didYouMean("rot-13", names), " (did you mean rot13?)");
  EXPECT_EQ(didYouMean("upper", names), " (did you mean upper-case?)");
  EXPECT_EQ(didYouMean("base64", names), " (did you mean base64-encode or base64-decode?)");
  EXPECT_EQ(didYouMean("srot", names), " (did you mean sort?)");
  EXPECT_EQ(didYouMean("frobnicate", names), "");
}

} // namespace
} // namespace tessik
