#include "engine/positional_input.h"
#include "engine/progress_sink.h"
#include "filters/buffered_line_filters.h"
#include "platform/random.h"
#include "support/chain_harness.h"
#include "support/english_locale.h"
#include "support/temp_folder.h"
#include "support/text_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <unistd.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

// The filters follow the user's locale; these tests fix it to US English.
using LocaleTest = testing::EnglishLocaleTest;

using SortLinesTest = LocaleTest;

// Sets LC_ALL for the life of the object.
class ScopedLocale {
public:
  explicit ScopedLocale(const char* locale) {
    if (const char* old = std::getenv("LC_ALL"))
      saved_ = old;
    setenv("LC_ALL", locale, 1);
  }
  ~ScopedLocale() { saved_ ? setenv("LC_ALL", saved_->c_str(), 1) : unsetenv("LC_ALL"); }

private:
  std::optional<std::string> saved_;
};

TEST_F(SortLinesTest, Table) {
  struct Row {
    const char* name;
    bool reverse;
    bool removeDuplicates;
    std::string input;
    std::string expected;
  };
  // A last line without an end takes the terminator of the line before it in the input, not in the
  // output: in b CRLF, a LF, c the c gets LF, while b keeps its CRLF. A single line has none to
  // take. Reversing turns the finished order around, so equal texts, normally later first, then
  // come out earlier first.
  const Row rows[] = {
      // Terminators
      {"unterminated last line takes the one before", false, false, "b\na\nc", "a\nb\nc\n"},
      {"last terminator seen is taken", false, false, "b\r\na\nc", "a\nb\r\nc\n"},
      {"single unterminated line", false, false, "z", "z"},
      {"pending CR at the end", false, false, "b\ra\r", "a\rb\r"},
      {"empty input", false, false, "", ""},
      {"empty lines first", false, false, "b\n\na\n", "\na\nb\n"},
      // Order
      {"locale order, not bytes", false, false, "zoo\n\xE9t\xE9\neta\nEta\n",
       "eta\nEta\n\xE9t\xE9\nzoo\n"},
      {"case-sensitive", false, false, "B\nb\nA\na\n", "a\nA\nb\nB\n"},
      {"digits before letters", false, false, "b\n10\n9\n", "10\n9\nb\n"},
      {"reverse", true, false, "a\nc\nb\n", "c\nb\na\n"},
      // Equal under the comparison, different in bytes: the later line first
      {"equal texts, later first", false, false, "coop\nco-op\nx\n", "co-op\ncoop\nx\n"},
      {"equal texts reversed", true, false, "coop\nco-op\nx\n", "x\ncoop\nco-op\n"},
      // Duplicates
      {"exact repeats kept", false, false, "x\ny\nx\n", "x\nx\ny\n"},
      {"repeats anywhere dropped", false, true, "x\ny\nx\nz\nx\n", "x\ny\nz\n"},
      {"first of equal texts survives", false, true, "coop\nco-op\ncoop\n", "coop\n"},
      {"reverse without duplicates", true, true, "b\na\nb\nc\na\n", "c\nb\na\n"},
      {"case is not a duplicate", false, true, "a\nA\na\n", "a\nA\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TSortLines>(std::move(tail), row.reverse, row.removeDuplicates);
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

TEST_F(SortLinesTest, FollowsTheLocaleOfTheEnvironment) {
  const ChainBuilder build = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TSortLines>(std::move(tail), false, false);
  };
  const std::string input = "z\n\xE4\na\n";
  EXPECT_EQ(runEverySplit(build, input).text(), "a\n\xE4\nz\n");
  // The second call builds its chain anew, so the same builder now sorts by the new locale. The
  // fixture's TearDown restores the variable.
  setenv("LC_ALL", "sv_SE.UTF-8", 1); // Swedish puts a diaeresis after z
  EXPECT_EQ(runEverySplit(build, input).text(), "a\nz\n\xE4\n");
}

TEST_F(SortLinesTest, EachInputIsSortedOnItsOwn) {
  // Both inputs contain a, and both outputs must show it: lines seen in the first input do not
  // count as duplicates in the second.
  const auto result = testing::runInputs(
      [](auto tail) { return std::make_unique<TSortLines>(std::move(tail), false, true); },
      {"b\na\n", "d\nc\na\n"});
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"a\nb\n", "a\nc\nd\n"}));
}

TEST_F(SortLinesTest, ManyLinesAgreeWithTheComparison) {
  std::string input;
  std::vector<std::string> lines;
  std::uint32_t seed = 1;
  // Enough lines for the keys to be made on several threads.
  for (int n = 0; n < 70000; ++n) {
    // Unsigned arithmetic wraps by definition, so the sequence and with it the input are the same
    // on every run.
    seed = seed * 1103515245u + 12345u;
    std::string line = std::to_string(seed >> 8);
    // There is always a first character to replace, as to_string gives at least one digit.
    line[0] = static_cast<char>('a' + seed % 26);
    lines.push_back(line);
    input += line + "\n";
  }
  const auto result = testing::runWhole(
      [](auto tail) { return std::make_unique<TSortLines>(std::move(tail), false, false); }, input);
  TCollation collation("en_US", false);
  // Later lines first among equals: reverse, then a stable sort.
  std::reverse(lines.begin(), lines.end());
  std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
    // The LF is added to both sides, so the reference compares lines together with their
    // terminators and not as bare text.
    return collation.compare(a + "\n", b + "\n") < 0;
  });
  std::string expected;
  for (const std::string& line : lines)
    expected += line + "\n";
  EXPECT_EQ(result.text(), expected);
}

// In the C locale lines sort by their bytes, as sort(1) sorts them: a shorter text first, then
// the line ends.
TEST(SortLinesInTheCLocale, ByteOrderLikeSort) {
  struct Row {
    const char* name;
    bool reverse;
    bool removeDuplicates;
    std::string input;
    std::string expected;
  };
  const Row rows[] = {
      {"bytes, not the locale", false, false, "zoo\n\xE9t\xE9\neta\nEta\nco-op\ncoop\n",
       "Eta\nco-op\ncoop\neta\nzoo\n\xE9t\xE9\n"},
      {"a text before its longer forms, tab or not", false, false, "a\tb\na b\na\n",
       "a\na\tb\na b\n"},
      {"equal texts by their line ends", false, false, "a\r\na\na\r", "a\na\ra\r\n"},
      {"duplicates are the same bytes", false, true, "b\na\nb\na\r\na\n", "a\na\r\nb\n"},
      {"reverse", true, false, "a\nc\nb", "c\nb\na\n"},
      {"NUL bytes and short lines", false, false, "a\0\na\n\0\n\n"s, "\n\0\na\na\0\n"s},
  };
  const ScopedLocale c("C");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder sort = [&row](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TSortLines>(std::move(tail), row.reverse, row.removeDuplicates);
    };
    EXPECT_EQ(runEverySplit(sort, row.input).text(), row.expected);
  }
}

// Lines longer than the index keeps the length of, and lines that differ only far past their
// first bytes, are ordered by every byte.
TEST(SortLinesInTheCLocale, LongLinesByEveryByte) {
  const std::string x(16382, 'x');
  const std::string shortest = x + "\n";
  const std::string a = x + "a\n";
  const std::string xa = x + "xa\n";
  const std::string xb = x + "xb\r\n";
  const std::string longest = std::string(20000, 'x') + "\n";
  const ScopedLocale c("C");
  const ChainBuilder sort = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TSortLines>(std::move(tail), false, false);
  };
  EXPECT_EQ(runEverySplit(sort, longest + xb + a + xa + shortest).text(),
            shortest + a + xa + xb + longest);
}

// Beyond its memory budget a sort writes sorted runs to temporary files and merges them: the
// result is the one sorting in memory gives, in every order and locale, and no file is left.
TEST(SortLinesBeyondTheBudget, MergesRunsFromTemporaryFiles) {
  std::mt19937 random(3);
  const char* pieces[] = {"a", "b", "B", "-", "\xE9", " ", "\t", "zz", "co-op", "coop"};
  const char* ends[] = {"\n", "\r\n", "\r"};
  std::string input;
  for (int line = 0; line < 3000; ++line) {
    const int length = static_cast<int>(random() % 6);
    for (int p = 0; p < length; ++p)
      input += pieces[random() % std::size(pieces)];
    input += ends[random() % (line % 500 == 0 ? 3 : 1)];
  }
  input += "last";
  const testing::TempFolder scratch;
  for (const char* locale : {"C", "en_US.UTF-8"}) {
    const ScopedLocale chosen(locale);
    for (const bool reverse : {false, true}) {
      for (const bool removeDuplicates : {false, true}) {
        SCOPED_TRACE(std::string(locale) + (reverse ? " reverse" : "") +
                     (removeDuplicates ? " unique" : ""));
        auto sortWith = [&](std::uint64_t budget) {
          return [&, budget](std::unique_ptr<TFilter> tail) -> std::unique_ptr<TFilter> {
            return std::make_unique<TSortLines>(std::move(tail), reverse, removeDuplicates,
                                                TTextMode::Windows,
                                                TSortSpace{budget, scratch.path()});
          };
        };
        const std::string inMemory =
            testing::runWhole(sortWith(std::uint64_t{1} << 30), input).text();
        // Pieces of 700 bytes: a run goes out every few of them, and lines span the cuts.
        std::vector<std::string_view> pieces;
        for (std::size_t at = 0; at < input.size(); at += 700)
          pieces.push_back(std::string_view(input).substr(at, 700));
        EXPECT_EQ(testing::runChunks(sortWith(2048), pieces).text(), inMemory);
        EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
      }
    }
  }
}

TEST(SortLinesBeyondTheBudget, ARunThatCannotBeWrittenIsReportedAndTheResultDropped) {
  const ScopedLocale c("C");
  testing::ChainOutput result;
  std::vector<std::string> calls;
  TSortLines sort(std::make_unique<testing::TRecordingOutput>(result, &calls), false, false,
                  TTextMode::Windows, TSortSpace{64, "/nonexistent-folder"});
  sort.beginFile();
  EXPECT_FALSE(sort.write(std::string(200, 'x') + "\nb\n"));
  EXPECT_FALSE(sort.endOfFile(false));
  EXPECT_EQ(calls.back(), "endOfFile:1");
}

TEST_F(SortLinesTest, AFailedWriteIsReportedAndTheInputStillEnds) {
  testing::ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<testing::TRecordingOutput>(result, &calls);
  tail->failWritesAfter = 0;
  TSortLines sort(std::move(tail), false, false);
  sort.beginRun();
  sort.beginFile();
  // Succeeds although the output end refuses all text, because the lines are held until the input
  // ends; the first real write happens inside endOfFile.
  EXPECT_TRUE(sort.write("b\na\n"));
  EXPECT_FALSE(sort.endOfFile(false));
  EXPECT_EQ(calls.back(), "endOfFile:0");
}

TEST(ReverseLines, Table) {
  struct Row {
    const char* name;
    std::string input;
    std::string expected;
  };
  // Terminators move with their lines, so mixed ends come out in reverse order too. Only an
  // unterminated last line borrows one: in a LF b, the b takes the LF and leads the output.
  const Row rows[] = {
      {"CR LF lines", "1\r\n2\r\n3\r\n", "3\r\n2\r\n1\r\n"},
      {"single unterminated line unchanged", "only", "only"},
      {"unterminated last line takes the one before", "a\nb", "b\na\n"},
      {"lone CRs", "a\rb\r", "b\ra\r"},
      {"mixed ends kept per line", "a\r\nb\nc\r", "c\rb\na\r\n"},
      {"empty lines", "\n\nx\n", "x\n\n\n"},
      {"NUL bytes", "a\0\nb\0\n"s, "b\0\na\0\n"s},
      {"empty input", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder build = [](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TReverseLines>(std::move(tail));
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

// The reversal's three ways: the lines held in memory, most of them moved to a temporary file
// (a budget of a few bytes), and the input read from its end when it is offered whole.
using testing::TTextInput;

std::string reversedWhole(std::string_view input) {
  testing::ChainOutput result;
  TReverseLines reverse(std::make_unique<testing::TRecordingOutput>(result));
  reverse.beginRun();
  reverse.setInputName("/data/input.txt");
  reverse.beginFile();
  reverse.openOutput("/data/input.txt");
  const TTextInput whole{std::string(input)};
  EXPECT_TRUE(reverse.takeWholeInput(whole));
  EXPECT_TRUE(reverse.endOfFile(false));
  return result.text();
}

TEST(ReverseLines, FromTheEndAndThroughATemporaryFileAsInMemory) {
  const testing::TempFolder folder;
  const std::string rows[] = {
      "1\r\n2\r\n3\r\n",
      "only",
      "a\nb",
      "a\rb\r",
      "a\r\nb\nc\r",
      "\n\nx\n",
      "a\0\nb\0\n"s,
      "",
      "many\nshort\nlines\nand\na\nlast\none\nwithout\nan\nend",
  };
  for (const std::string& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    const ChainBuilder inMemory = [](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TReverseLines>(std::move(tail));
    };
    const std::string expected = testing::runWhole(inMemory, row).text();
    EXPECT_EQ(reversedWhole(row), expected);
    const ChainBuilder spilling = [&folder](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TReverseLines>(std::move(tail), TSortSpace{4, folder.path()});
    };
    EXPECT_EQ(runEverySplit(spilling, row).text(), expected);
  }
}

TEST(ReverseLines, AByteOrderMarkStaysFirstWhenReadFromTheEnd) {
  EXPECT_EQ(reversedWhole("\xEF\xBB\xBF"
                          "a\r\nb"),
            "\xEF\xBB\xBF"
            "b\r\na\r\n");
}

TEST(ReverseLines, ATemporaryFileThatCannotBeMadeIsReportedAndTheResultDropped) {
  std::vector<std::string> calls;
  testing::ChainOutput result;
  TSilentProgressSink sink;
  TReverseLines reverse(std::make_unique<testing::TRecordingOutput>(result, &calls),
                        TSortSpace{4, "/nonexistent-folder"});
  reverse.attachProgress(&sink);
  reverse.beginFile();
  EXPECT_FALSE(reverse.write("a\nb\nc\n"));
  EXPECT_FALSE(reverse.endOfFile(false));
  EXPECT_EQ(calls.back(), "endOfFile:1");
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_TRUE(sink.errors[0].starts_with("Cannot make a temporary file in /nonexistent-folder: "));
}

TEST(ReverseLines, LongInputWrittenInPieces) {
  std::string input;
  for (int n = 0; n < 100000; ++n)
    input += std::to_string(n) + "\n";
  std::vector<std::string> calls;
  testing::ChainOutput result;
  TReverseLines reverse(std::make_unique<testing::TRecordingOutput>(result, &calls));
  reverse.beginFile();
  reverse.write(input);
  EXPECT_TRUE(reverse.endOfFile(false));
  std::string expected;
  for (int n = 99999; n >= 0; --n)
    expected += std::to_string(n) + "\n";
  EXPECT_EQ(result.text(), expected);
  // More than two writes are required, so one write of the whole text would not pass, even with an
  // empty write beside it.
  EXPECT_GT(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.starts_with("write:"); }),
            2);
}

ChainBuilder seededShuffle(std::uint32_t seed) {
  return [seed](std::unique_ptr<TFilter> tail) {
    auto filter = std::make_unique<TRandomizeLines>(std::move(tail));
    // Must come after the filter is made: its constructor seeds the generator from the clock and
    // would overwrite a seed set earlier. As the seed is set with each chain built, runs over
    // different splits of one input shuffle alike and can be compared.
    TProgramRandom::setSeed(seed);
    return filter;
  };
}

// Cuts a text into lines without their LF and sorts them by bytes, so two outputs can be compared
// regardless of order. The text must end in LF: otherwise find gives npos, end + 1 wraps to 0 and
// the loop starts over.
std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(RandomizeLines, KeepsEveryLineOnce) {
  std::string input;
  // The numbers 0 to 99 occur twice, so the comparison below also notices when one copy of a
  // repeated line is lost or doubled.
  for (int n = 0; n < 500; ++n)
    input += "line " + std::to_string(n % 400) + "\n";
  const std::string output = runEverySplit(seededShuffle(12345), input).text();
  EXPECT_NE(output, input);
  EXPECT_EQ(sortedLines(output), sortedLines(input));
}

TEST(RandomizeLines, UnterminatedLastLineTakesATerminator) {
  const std::string output = runEverySplit(seededShuffle(99), "a\nb\nc").text();
  EXPECT_EQ(sortedLines(output), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(runEverySplit(seededShuffle(99), "solo").text(), "solo");
}

TEST(RandomizeLines, EveryOrderIsEquallyLikely) {
  const int inputs = 12000;
  // The generator runs on from input to input; seeded again for each, it would give the same order
  // every time. Four lines have 24 orders, so 12000 inputs should show each about 500 times, and
  // 400 to 600 are accepted. With the fixed seed the counts do not vary between runs.
  const auto result =
      testing::runInputs(seededShuffle(2026), std::vector<std::string>(inputs, "a\nb\nc\nd\n"));
  std::map<std::string, int> seen;
  for (const std::string& output : result.outputs)
    ++seen[output];
  ASSERT_EQ(seen.size(), 24u);
  for (const auto& [order, count] : seen) {
    SCOPED_TRACE(order);
    EXPECT_NEAR(count, inputs / 24, 100); // about five standard deviations
  }
}

TEST(RandomizeLines, SeedsTheProgramGeneratorFromTheClock) {
  // Starts above the limit checked below, so the test passes only if the constructor has set a new
  // seed.
  TProgramRandom::setSeed(0xFFFFFFFFu);
  // A null tail is enough here, as the filter is only constructed and no input is sent through it.
  TRandomizeLines filter(nullptr);
  EXPECT_LT(TProgramRandom::seed(), 86400000u);
}

class LinesFoundInTest : public LocaleTest {
protected:
  void SetUp() override {
    LocaleTest::SetUp();
    directory_ = std::filesystem::temp_directory_path() /
                 ("tessik-lines-found-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the files first, then the locale.
    std::filesystem::remove_all(directory_);
    LocaleTest::TearDown();
  }

  std::string file(const std::string& content) {
    const std::string path = (directory_ / "wanted.txt").string();
    // Opening the stream empties an existing file, so a second call replaces the list under the
    // same path.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path directory_;
};

TEST_F(LinesFoundInTest, Table) {
  struct Row {
    const char* name;
    std::string comparison;
    std::string input;
    std::string onlyShown;
    std::string removed;
  };
  // Each input line must appear in exactly one of the two outputs, with its own terminator.
  // Terminators do not count in the comparison: b listed with CRLF matches b with LF. Equality
  // follows the locale, so coop matches co-op but not Coop.
  const Row rows[] = {
      {"listed lines", "b\r\nd\nb\n", "a\nb\nc\nd", "b\nd", "a\nc\n"},
      {"empty comparison file", "", "a\nb\n", "", "a\nb\n"},
      {"terminators kept", "x", "x\r\ny\rx", "x\r\nx", "y\r"},
      {"compared in the locale", "coop\n", "co-op\nCoop\n", "co-op\n", "Coop\n"},
      {"empty line listed", "a\n\nb\n", "\nc\n", "\n", "c\n"},
      {"comparison stops at NUL", "a\nb\0c\n"s, "a\nb\nc\n", "a\nb\n", "c\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = file(row.comparison);
    const ChainBuilder only = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TOnlyShowLinesFoundIn>(std::move(tail), path);
    };
    const ChainBuilder remove = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TRemoveLinesFoundIn>(std::move(tail), path);
    };
    EXPECT_EQ(runEverySplit(only, row.input).text(), row.onlyShown);
    EXPECT_EQ(runEverySplit(remove, row.input).text(), row.removed);
  }
}

TEST_F(LinesFoundInTest, TheListIsReadOncePerRun) {
  const std::string path = file("a\n");
  std::vector<std::string> inputs = {"a\nb\n", "b\na"};
  // One filter serves both inputs, and the list must still apply to the second. Its last line, a,
  // has no terminator and is written without one.
  const auto result = testing::runInputs(
      [&](auto tail) {
        auto filter = std::make_unique<TOnlyShowLinesFoundIn>(std::move(tail), path);
        return filter;
      },
      inputs);
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"a\n", "a"}));
}

// Changing the file during a run changes nothing; the next run reads it afresh.
TEST_F(LinesFoundInTest, TheFileIsReadAtTheStartOfEachRun) {
  const std::string path = file("a\n");
  testing::ChainOutput result;
  TRemoveLinesFoundIn filter(std::make_unique<testing::TRecordingOutput>(result), path);
  // Performs one complete run on the same filter. The rewrite falls between beginRun and the first
  // input, the moment at which a filter that read the file late would pick up the wrong list.
  auto runOver = [&](const std::vector<std::string>& inputs, bool rewriteAfterStart) {
    filter.beginRun();
    if (rewriteAfterStart)
      file("b\n");
    for (const std::string& input : inputs) {
      filter.beginFile();
      filter.write(input);
      filter.endOfFile(false);
    }
    filter.endRun();
  };
  // This run has a in its list, so both inputs leave b, although the file now holds b. The next
  // run reads b and leaves a.
  runOver({"a\nb\n", "b\na\n"}, true);
  runOver({"a\nb\n"}, false);
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"b\n", "b\n", "a\n"}));
}

TEST_F(LinesFoundInTest, AnUnreadableFileIsReportedAndEndsTheRun) {
  const std::string missing = (directory_ / "missing.txt").string();
  for (bool only : {true, false}) {
    SCOPED_TRACE(only);
    testing::ChainOutput result;
    TSilentProgressSink sink;
    std::unique_ptr<TFilter> head;
    auto tail = std::make_unique<testing::TRecordingOutput>(result);
    if (only)
      head = std::make_unique<TOnlyShowLinesFoundIn>(std::move(tail), missing);
    else
      head = std::make_unique<TRemoveLinesFoundIn>(std::move(tail), missing);
    // The sink must be attached before beginRun, which reads the file and reports the failure. It
    // is declared before head, so it outlives the filter that points to it.
    head->attachProgress(&sink);
    head->beginRun();
    EXPECT_TRUE(sink.cancelled.load());
    EXPECT_EQ(sink.errors, (std::vector<std::string>{"Cannot open file " + missing + ": " +
                                                     std::strerror(ENOENT)}));
    // Should an input still come (the clipboard), nothing of it is lost.
    head->beginFile();
    // Without a list both filters pass the text on unchanged. For the one that shows only listed
    // lines this is a special case, as an empty list would make it drop everything.
    head->write("a\nb");
    head->endOfFile(true);
    EXPECT_EQ(result.text(), "a\nb");
  }
}

} // namespace
} // namespace tessik
