// A UTF-8 byte order mark is no text of the first line: every filter that reorders lines or puts
// text before them keeps it first, once, however the chunks cut it.

#include "filters/buffered_line_filters.h"
#include "filters/column_filters.h"
#include "filters/include_exclude_lines.h"
#include "filters/regex_filters.h"
#include "filters/text_insertion.h"
#include "filters/uu_decoding.h"
#include "filters/whitespace_filters.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::ChainBuilder;
using testing::runEverySplit;

const std::string kMark = "\xEF\xBB\xBF";

template <class Filter, class... Args> ChainBuilder chainOf(Args... args) {
  return [=](std::unique_ptr<TFilter> tail) -> std::unique_ptr<TFilter> {
    return std::make_unique<Filter>(std::move(tail), args...);
  };
}

TEST(LeadingMark, StaysFirstOnceInEveryResult) {
  struct Case {
    const char* name;
    ChainBuilder chain;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"reverse each line", chainOf<TReverseEachLine>(), kMark + "abc\nde\n", kMark + "cba\ned\n"},
      {"reverse line order", chainOf<TReverseLines>(), kMark + "one\ntwo\nthree\n",
       kMark + "three\ntwo\none\n"},
      {"sort", chainOf<TSortLines>(false, false, TTextMode::Unix), kMark + "pear\napple\nfig\n",
       kMark + "apple\nfig\npear\n"},
      {"sort backwards", chainOf<TSortLines>(true, false, TTextMode::Windows), kMark + "b\na\nc",
       kMark + "c\nb\na\n"},
      {"text at line starts", chainOf<TAddTextStartOrEndLine>(std::string_view("> "), true),
       kMark + "a\nb\n", kMark + "> a\n> b\n"},
      {"line numbers", chainOf<TAddLineNumbers>(1, 1), kMark + "a\n", kMark + "00001 a\n"},
      {"text at the start of the file", chainOf<TAddAtStartOfFile>(std::string_view("# ")),
       kMark + "a\n", kMark + "# a\n"},
      {"first line removed", chainOf<TIncludeExcludeLinesFromStart>(1, false),
       kMark + "head\nbody\n", kMark + "body\n"},
      {"blank first line removed", chainOf<TRemoveBlankLines>(), kMark + "\nx\n", kMark + "x\n"},
      {"pattern at the line start",
       chainOf<TReplacePattern>(std::string_view("^"), std::string_view("> "), TPatternOptions{},
                                ReplaceScope::EveryMatch),
       kMark + "a\nb\n", kMark + "> a\n> b\n"},
      // Only a whole mark at the very start is one.
      {"a mark later is text", chainOf<TReverseEachLine>(), "x" + kMark + "\n",
       std::string("\xBF\xBB\xEF") + "x\n"},
      {"the start of a mark is text", chainOf<TReverseLines>(), "\xEF\xBB\n\xEF\n",
       "\xEF\n\xEF\xBB\n"},
      {"an input that is a part of a mark", chainOf<TAddAtStartOfFile>(std::string_view("#")),
       "\xEF\xBB", "#\xEF\xBB"},
      {"an input that is a mark", chainOf<TSortLines>(false, false, TTextMode::Unix), kMark, kMark},
      // A decoder's result is other bytes: the mark of its text is dropped.
      {"uu decoding", chainOf<TUUDecode>(true), kMark + "begin 644 a\n#86)C\n`\nend\n", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.chain, c.input).text(), c.expected);
  }
}

} // namespace
} // namespace tessik
