#include "filters/regex_filters.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

constexpr TextEncoding kAnsi = TextEncoding::Windows1252;
constexpr TextEncoding kUtf8 = TextEncoding::Utf8;

struct ReplaceRow {
  const char* name;
  std::string pattern;
  std::string replacement;
  TPatternOptions options;
  ReplaceScope scope;
  std::string input;
  std::string expected;
};

// The default encoding counts each byte as one character: a table row with these options turns the
// two bytes \xC3\xA9 into "xx".
constexpr TPatternOptions kPlain{};
constexpr TPatternOptions kIgnoreCase{.ignoreCase = true};
constexpr TPatternOptions kWholeLine{.wholeLine = true};
constexpr TPatternOptions kUtf8Plain{.encoding = kUtf8};
constexpr ReplaceScope kEvery = ReplaceScope::EveryMatch;
constexpr ReplaceScope kFirst = ReplaceScope::FirstMatch;

// The lambda keeps a reference to the row and a copy of the limit, so the row must outlive the
// builder. Of the row only the pattern, replacement, options and scope are read.
ChainBuilder replaceChain(const ReplaceRow& row,
                          std::size_t limit = TBoundedLines::kDefaultLineLimit) {
  return [&row, limit](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TReplacePattern>(std::move(tail), row.pattern, row.replacement,
                                             row.options, row.scope, limit);
  };
}

// Matches are the longest at the leftmost place, not the first alternative: "a|ab" on "abc" takes
// "ab" and leaves "Xc". Matching goes on after each match, so [0-9]{2,3} takes 123 and 45 from
// 12345, giving "##", but leaves the single 4 of 1234. Line ends are kept out of the matched text;
// that is why "$" matches before CR LF and [^x]+ cannot swallow a break.
TEST(ReplacePattern, Table) {
  // An empty match directly after another match is skipped. For "b*" on "abc" there is an empty
  // match before a, then b itself, none between b and c, and one at the end: "XaXcX". In UTF-8 the
  // step after an empty match covers a whole sequence, so nothing is inserted between the two
  // bytes of an accented letter. Group numbers above 9 need braces, as in ${10}. The s suffix
  // keeps the text after an embedded NUL.
  const ReplaceRow rows[] = {
      // Matches and how many are taken
      {"every match", "cat", "dog", kPlain, kEvery, "cat concat\ncat", "dog condog\ndog"},
      {"first match only", "cat", "dog", kPlain, kFirst, "cat cat\ncat cat\n",
       "dog cat\ndog cat\n"},
      {"no match leaves the line", "z+", "-", kPlain, kEvery, "abc\r\n", "abc\r\n"},
      {"leftmost-longest alternative", "a|ab", "X", kPlain, kEvery, "abc", "Xc"},
      {"repetition", "[0-9]{2,3}", "#", kPlain, kEvery, "1 12 1234 12345", "1 # #4 ##"},
      {"classes", "[[:upper:]][[:digit:]]", "_", kPlain, kEvery, "A1 b2 C3d", "_ b2 _d"},
      {"word boundaries", "\\bcat\\b", "dog", kPlain, kEvery, "cat concat cat.", "dog concat dog."},
      // Plain text (searched as bytes)
      {"plain text everywhere", "ab", "<\\0>", kPlain, kEvery, "abab\r\nxab\raab\nb",
       "<ab><ab>\r\nx<ab>\ra<ab>\nb"},
      {"plain text never spans a line end", "ab", "X", kPlain, kEvery, "a\r\nb\na\rb",
       "a\r\nb\na\rb"},
      {"plain text, first match", "ab", "X", kPlain, kFirst, "abab\r\nab", "Xab\r\nX"},
      {"plain text, whole line", "ab", "X", kWholeLine, kEvery, "ab\nabab\nab\r\nxab",
       "X\nabab\nX\r\nxab"},
      // Group references
      {"backslash groups", "(\\w+) (\\w+)", "\\2 \\1", kPlain, kEvery, "hello world\n",
       "world hello\n"},
      {"dollar groups", "(a)(b)", "$2$1", kPlain, kEvery, "abab", "baba"},
      {"whole match", "a+", "[\\0]", kPlain, kEvery, "baaac", "b[aaa]c"},
      {"group ten", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "${10}$1", kPlain, kEvery, "abcdefghij",
       "ja"},
      {"group that took no part is empty", "(a)|(b)", "<\\1\\2>", kPlain, kEvery, "ab", "<a><b>"},
      {"escaped backslash and dollar", "x", "\\\\$$", kPlain, kEvery, "x", "\\$"},
      {"dollar without a number is itself", "x", "$a$", kPlain, kEvery, "x", "$a$"},
      {"line end in the replacement", ",", "\\n", kPlain, kEvery, "a,b\r\n", "a\nb\r\n"},
      // Options
      {"ignore case", "CAT", "dog", kIgnoreCase, kEvery, "Cat cAt", "dog dog"},
      {"accented letters fold in ANSI", "\xE9t\xE9", "summer", kIgnoreCase, kEvery, "\xC9T\xC9!",
       "summer!"},
      {"whole line", "a+", "X", kWholeLine, kEvery, "aaa\nab\n", "X\nab\n"},
      {"whole line takes the line once", "a*", "X", kWholeLine, kEvery, "\naa", "X\nX"},
      // The line end is not part of the text matched
      {"$ before CR LF", "a$", "X", kPlain, kEvery, "xa\r\nya\nza\r", "xX\r\nyX\nzX\r"},
      {"^ only at the line start", "^a", "X", kPlain, kEvery, "aaa\naa", "Xaa\nXa"},
      {"empty lines", "^$", "EMPTY", kPlain, kEvery, "\n\r\nx\r", "EMPTY\nEMPTY\r\nx\r"},
      {"a class never takes the line end", "[^x]+", "-", kPlain, kEvery, "ab\r\ncd\r", "-\r\n-\r"},
      // Empty matches, as sed places them
      {"empty matches between characters", "x*", "-", kPlain, kEvery, "abc", "-a-b-c-"},
      {"empty match after a match is skipped", "b*", "X", kPlain, kEvery, "abc", "XaXcX"},
      {"first empty match only", "x*", "-", kPlain, kFirst, "abc", "-abc"},
      // Bytes and characters
      {"NUL is a character", "\\x00", "0", kPlain, kEvery, "a\0b"s, "a0b"},
      {"ANSI: one byte one character", ".", "x", kPlain, kEvery, "\xC3\xA9\n", "xx\n"},
      {"UTF-8: one sequence one character", ".", "x", kUtf8Plain, kEvery, "\xC3\xA9\n", "x\n"},
      {"UTF-8: empty matches step over whole characters", "x*", "-", kUtf8Plain, kEvery, "\xC3\xA9",
       "-\xC3\xA9-"},
      {"UTF-8: accented letters fold", "\xC3\xA9", "e",
       TPatternOptions{.ignoreCase = true, .encoding = kUtf8}, kEvery, "\xC3\x89\xC3\xA9", "ee"},
      {"UTF-8: invalid bytes are left alone", "a", "b", kUtf8Plain, kEvery,
       "\xFF"
       "a\xC3",
       "\xFF"
       "b\xC3"},
  };
  for (const ReplaceRow& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::ChainOutput result = runEverySplit(replaceChain(row), row.input);
    EXPECT_EQ(result.text(), row.expected);
    // No row may report anything, including the one whose input is not valid UTF-8.
    EXPECT_TRUE(result.errors.empty());
  }
}

// The two expected texts divide the input between them: each line, with its own line end, belongs
// to exactly one.
struct KeepRow {
  const char* name;
  std::string pattern;
  TPatternOptions options;
  std::string input;
  std::string matching; ///< what "Only show lines matching" writes
  std::string others;   ///< what "Remove lines matching" writes
};

TEST(LinesMatching, Table) {
  const KeepRow rows[] = {
      {"comment lines", "^#", kPlain, "#a\nb\n#c", "#a\n#c", "b\n"},
      {"each line keeps its line end", "[ac]", kPlain, "a\r\nb\rc\nd", "a\r\nc\n", "b\rd"},
      {"blank lines", "^$", kPlain, "a\n\n\r\n \nb", "\n\r\n", "a\n \nb"},
      {"ignore case", "error", kIgnoreCase, "Error 1\nok\nERROR 2\n", "Error 1\nERROR 2\n", "ok\n"},
      {"whole line", "a+", kWholeLine, "aaa\naab\n\n", "aaa\n", "aab\n\n"},
      {"alternation and groups", "^(GET|POST) /(api|v[0-9])", kPlain,
       "GET /api\nPUT /api\nPOST /v2\nGET /x\n", "GET /api\nPOST /v2\n", "PUT /api\nGET /x\n"},
      {"empty input", "a", kPlain, "", "", ""},
      {"no empty line inside a CR LF", "\\B", kPlain, "a\r\nb\r\n\r\n", "\r\n", "a\r\nb\r\n"},
      {"blank lines, unanchored", "(?:^$)", kPlain, "a\r\n\rb\n\n", "\r\n", "a\r\nb\n"},
      {"plain text", "cat", kPlain, "cat\r\ndog\rconcat\nx", "cat\r\nconcat\n", "dog\rx"},
      {"plain text, whole line", "cat", kWholeLine, "cat\nconcat\r\ncat", "cat\ncat", "concat\r\n"},
      {"UTF-8 character count", "^.{3}$", kUtf8Plain, "\xC3\xA9t\xC3\xA9\nabcd\n",
       "\xC3\xA9t\xC3\xA9\n", "abcd\n"},

      // Lines are passed over unless they hold a text every match holds.
      {"required texts in either case", "(ab|CD)x", kPlain, "abx\ncdx\nABX\r\nCDx\rab x\n",
       "abx\nCDx\r", "cdx\nABX\r\nab x\n"},
      {"the required text in a line that does not match", "(WARN|ERROR).*time", kPlain,
       "WARN ok\r\ntime WARN\nERROR timeout\r\nwarn time\n", "ERROR timeout\r\n",
       "WARN ok\r\ntime WARN\nwarn time\n"},
      {"the same text in most lines", "ab.*9", kPlain,
       "ab1\nab2\nab3\nab4\nab5\nab6\nab7\nab8\nab9\nab0\nab1\nab\nb9\nab99\n", "ab9\nab99\n",
       "ab1\nab2\nab3\nab4\nab5\nab6\nab7\nab8\nab0\nab1\nab\nb9\n"},
      {"a character that folds to an ASCII letter", "(?i)kx", kUtf8Plain, "\xE2\x84\xAAx\nkX\nx\n",
       "\xE2\x84\xAAx\nkX\n", "x\n"},
  };
  for (const KeepRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder keep = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), row.pattern, row.options);
    };
    const ChainBuilder drop = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TRemoveLinesMatching>(std::move(tail), row.pattern, row.options);
    };
    EXPECT_EQ(runEverySplit(keep, row.input).text(), row.matching);
    EXPECT_EQ(runEverySplit(drop, row.input).text(), row.others);
  }
}

TEST(RegexFilters, ALineOverTheLimitPassesThroughUnchanged) {
  // Name, input and expected text are blank because replaceChain does not use them.
  const ReplaceRow row{"", "a", "b", kPlain, kEvery, "", ""};
  // The limit is 8 bytes. Only the long line is exempt: the lines before and after it are still
  // changed, and its CR LF is kept. Line numbers in the message start at 1.
  const testing::ChainOutput replaced =
      runEverySplit(replaceChain(row, 8), "a\naaaaaaaaaaa\r\na\n");
  EXPECT_EQ(replaced.text(), "b\naaaaaaaaaaa\r\nb\n");
  EXPECT_EQ(replaced.errors,
            std::vector<std::string>{"Line 2 of /data/input.txt is longer than 8 bytes and was "
                                     "passed through unchanged"});
  // The long line matches the pattern, yet the removing filter lets it through; being over the
  // limit outweighs the match. Only the short "a" is dropped.
  const ChainBuilder drop = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TRemoveLinesMatching>(std::move(tail), "a", kPlain, 8);
  };
  EXPECT_EQ(runEverySplit(drop, "a\naaaaaaaaaaa\nb").text(), "aaaaaaaaaaa\nb");
}

TEST(RegexFilters, CatastrophicPatternsForBacktrackingFinish) {
  // A backtracking engine takes exponential time on these lines; RE2 takes linear time.
  const std::string input = std::string(100000, 'a') + "b\n" + std::string(100000, 'a') + "\n";
  // The first line ends in b, so the pattern cannot match there and the line stays. The second
  // matches as a whole and becomes "X". This also needs the default line limit to be above 100000
  // bytes, or the line would pass through unchanged.
  const ReplaceRow row{"", "(a+)+$", "X", kPlain, kEvery, "", ""};
  const std::string replaced = testing::runWhole(replaceChain(row), input).text();
  // Comparing inside EXPECT_TRUE keeps a failure message to the first 100 characters, where
  // EXPECT_EQ would print both long texts.
  EXPECT_TRUE(replaced == std::string(100000, 'a') + "b\nX\n") << replaced.substr(0, 100);
  // A run of a's can be divided between "a" and "aa" in a vast number of ways, and a backtracking
  // engine would try them on the line ending in b before giving up.
  const ChainBuilder keep = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), "^(a|aa)+$", kPlain);
  };
  EXPECT_TRUE(testing::runWhole(keep, input).text() == std::string(100000, 'a') + "\n");
}

TEST(RegexFilters, APatternThatDoesNotCompileChangesNothingAndIsReported) {
  // The replacing filter reports the pattern once, although two lines pass through it.
  const ReplaceRow row{"", "(a", "b", kPlain, kEvery, "", ""};
  const testing::ChainOutput replaced = runEverySplit(replaceChain(row), "(a\na\n");
  EXPECT_EQ(replaced.text(), "(a\na\n");
  EXPECT_EQ(replaced.errors, std::vector<std::string>{"Invalid pattern: missing ): (a"});
  const ChainBuilder keep = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), "[b-a]", kPlain);
  };
  // With an invalid pattern the filter that shows matching lines keeps everything; treating the
  // pattern as one that matches nothing would empty the output.
  const testing::ChainOutput kept = runEverySplit(keep, "x\n");
  EXPECT_EQ(kept.text(), "x\n");
  EXPECT_EQ(kept.errors,
            std::vector<std::string>{"Invalid pattern: invalid character class range: b-a"});
}

// A list that decides the text mode per input switches the encoding between inputs.
TEST(RegexFilters, TheEncodingCanChangeFromOneInputToTheNext) {
  testing::ChainOutput result;
  TSilentProgressSink sink;
  auto replace = std::make_unique<TReplacePattern>(
      std::make_unique<testing::TRecordingOutput>(result), "\xFF|.", "x", kPlain);
  // References are taken before ownership moves into the chain. Moving a unique_ptr does not move
  // the filter itself, so they stay valid for as long as head exists.
  TReplacePattern& filter = *replace;
  std::unique_ptr<TFilter> head =
      std::make_unique<TOnlyShowLinesMatching>(std::move(replace), "^.{2}$", kPlain);
  // The cast is valid because head was created with exactly this type just above.
  auto& keep = static_cast<TOnlyShowLinesMatching&>(*head);
  // Attached at the head only, yet the sink also receives the error of the replacing filter
  // further down the chain.
  head->attachProgress(&sink);
  head->beginRun();
  // One complete input in the order the filters need: the name, then beginFile, the text and
  // endOfFile. The calls to beginRun and endRun stand outside because the inputs form a single
  // run.
  const auto input = [&](std::string_view text) {
    head->setInputName("/data/input.txt");
    head->beginFile();
    head->write(text);
    head->endOfFile(false);
  };
  // In the single-byte encoding the accented letter is two characters, so the first two lines pass
  // ^.{2}$ and each of their characters becomes x. "abc" is filtered out.
  input("\xC3\xA9\nab\nabc\n");
  // The encoding is changed after one input has ended and before the next begins. The accented
  // letter is now a single character and is filtered out, leaving "ab" for the replacing filter,
  // whose own pattern no longer compiles.
  filter.useEncoding(kUtf8);
  keep.useEncoding(kUtf8);
  input("\xC3\xA9\nab\nabc\n");
  // Only the replacing filter goes back. The line filter still counts in UTF-8, so "ab" alone gets
  // through and becomes "xx", which shows that a pattern that failed earlier compiles again.
  filter.useEncoding(kAnsi);
  input("\xC3\xA9\nab\n");
  head->endRun();
  // In UTF-8 "\xFF" does not compile: the text is left as it is, and that is said once.
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"xx\nxx\n", "ab\n", "xx\n"}));
  EXPECT_EQ(sink.errors, std::vector<std::string>{"Invalid pattern: invalid UTF-8"});
}

TEST(RegexPattern, ErrorsGiveRE2sReason) {
  // The bare reason comes back, without the "Invalid pattern: " that the filters put in front, and
  // a pattern that compiles gives an empty string.
  EXPECT_EQ(patternError("(a", {}), "missing ): (a");
  EXPECT_EQ(patternError("a{2,1}", {}), "invalid repetition size: {2,1}");
  EXPECT_EQ(patternError("\xFF", {.encoding = kUtf8}), "invalid UTF-8");
  // The byte \xFF is a character in Windows-1252 but can never occur in valid UTF-8, so the same
  // pattern passes here and fails above.
  EXPECT_EQ(patternError("\xFF", {.encoding = kAnsi}), "");
  EXPECT_EQ(patternError("(a)(b)", {}), "");
}

TEST(Replacement, ErrorsNameTheProblem) {
  // groups is the number of groups in the pattern the replacement is meant for, and an empty error
  // means the text is accepted. A reference to group N needs N groups or more, so ${12} passes
  // with 12 and $2 fails with 1. Group 0 is the whole match and works with a pattern that has no
  // groups. A "$" with no number after it is ordinary text, but an opened "${" must hold a number
  // and be closed.
  const struct {
    const char* text;
    int groups;
    const char* error;
  } rows[] = {
      {"\\1", 1, ""},
      {"$2", 1, "The replacement refers to group 2, but the pattern has only 1 group"},
      {"\\3", 2, "The replacement refers to group 3, but the pattern has only 2 groups"},
      {"\\1", 0, "The replacement refers to group 1, but the pattern has no groups"},
      {"${12}", 12, ""},
      {"${x}", 3, "Invalid group reference in the replacement: write ${N} with a number N"},
      {"${1", 3, "Invalid group reference in the replacement: write ${N} with a number N"},
      {"a\\", 0, "The replacement ends in a lone backslash (write \\\\ for a backslash)"},
      {"\\q", 0, "Invalid escape \\q in the replacement (use \\0 to \\9, \\\\, \\n, \\r or \\t)"},
      {"\\0 $0 $$ $", 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(replacementError(row.text, row.groups), row.error);
  }
}

} // namespace
} // namespace tessik
