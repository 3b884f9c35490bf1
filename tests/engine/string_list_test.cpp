/*
 * Tests the string list against plainer counterparts: sorted insertion one text at a time, a
 * simple line cutter, and expected lists written out. The contents helper copies the texts out by
 * index, so most checks compare whole lists in order. The random rounds start from fixed seeds, so
 * a failing round number fails again on the next run. The loading tests write their own files into
 * a directory the fixture creates and removes.
 */
#include "engine/string_list.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace tessik {
namespace {

using namespace std::string_literals;

std::unique_ptr<TCollation> english() {
  return std::make_unique<TCollation>("en_US", false);
}

std::vector<std::string> contents(const TMyStringList& list) {
  std::vector<std::string> all;
  for (std::size_t i = 0; i < list.Count(); ++i)
    all.emplace_back(list.Get(i));
  return all;
}

// The plain form of a sorted list: each text put in at the place a binary search over the
// comparison gives, in front of equal texts, or not at all when duplicates are ignored.
class ReferenceSortedList {
public:
  ReferenceSortedList(bool ignoreDuplicates) : ignore_(ignoreDuplicates) {}

  void add(const std::string& text) {
    // Signed, because hi becomes -1 for an empty list or a text that belongs in front of the first
    // item; an unsigned value would wrap and keep the loop running.
    long lo = 0;
    long hi = static_cast<long>(items_.size()) - 1;
    bool found = false;
    while (lo <= hi) {
      const long mid = (lo + hi) / 2;
      const int order = collation_.compare(items_[mid], text);
      if (order < 0) {
        lo = mid + 1;
      } else {
        // An equal text also sends the search left, so lo ends at the first of the equal ones.
        // Adding b to a, b, b: mid 1 is equal and hi becomes 0, then mid 0 is smaller and lo
        // becomes 1, the place in front of both.
        hi = mid - 1;
        if (order == 0) {
          found = true;
          // hi is already mid - 1, so this ends the loop at once; the exact place no longer
          // matters, as the text is dropped.
          if (ignore_)
            lo = mid;
        }
      }
    }
    if (found && ignore_)
      return;
    items_.insert(items_.begin() + lo, text);
  }
  const std::vector<std::string>& items() const { return items_; }

private:
  bool ignore_;
  TCollation collation_{"en_US", false};
  std::vector<std::string> items_;
};

TEST(MyStringList, SortedListMatchesOneByOneInsertion) {
  // Many texts that the comparison finds equal though their bytes differ.
  const std::vector<std::string> words = {"coop", "co-op", "co'op", "Coop", "COOP", "c-oop",
                                          "a",    "A",     "-a",    "b",    "",     "-",
                                          "\xE9", "e",     "E",     "\xC9", "z z",  "zz"};
  std::mt19937 random(42);
  for (bool ignore : {false, true}) {
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(std::to_string(round) + (ignore ? " ignoring duplicates" : " accepting"));
      TMyStringList list(true, ignore ? TDuplicates::dupIgnore : TDuplicates::dupAccept, english());
      ReferenceSortedList reference(ignore);
      const int count = 1 + static_cast<int>(random() % 200);
      for (int n = 0; n < count; ++n) {
        const std::string& word = words[random() % words.size()];
        list.Add(word);
        reference.add(word);
        // Reading now and then merges what was added since into the ordered part.
        if (random() % 16 == 0) {
          ASSERT_EQ(contents(list), reference.items());
        }
      }
      ASSERT_EQ(contents(list), reference.items());
    }
  }
}

TEST(MyStringList, FindGivesThePlaceOfEqualText) {
  TMyStringList list(true, TDuplicates::dupIgnore, english());
  for (const char* word : {"pear", "apple", "fig", "apple"})
    list.Add(word);
  ASSERT_EQ(contents(list), (std::vector<std::string>{"apple", "fig", "pear"}));
  // A value that cannot be a place in a list of three, so the check for 1 proves that Find wrote
  // it.
  std::size_t index = 99;
  EXPECT_TRUE(list.Find("fig", index));
  EXPECT_EQ(index, 1u);
  EXPECT_TRUE(list.Find("f-ig", index)); // the comparison ignores the hyphen
  // A miss also sets index, to the place where the text would go: Fig belongs between fig and
  // pear, hence 2. Past the last text that is the count, 3, and for the empty text it is 0.
  EXPECT_FALSE(list.Find("Fig", index));
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(list.Find("zebra", index));
  EXPECT_EQ(index, 3u);
  EXPECT_FALSE(list.Find("", index));
  EXPECT_EQ(index, 0u);
}

TEST(MyStringList, DeleteKeepsASortedListInOrder) {
  TMyStringList list(true, TDuplicates::dupAccept, english());
  for (const char* word : {"c", "a", "b"})
    list.Add(word);
  // The index counts in sorted order, so this removes a, although c was added first.
  list.Delete(0);
  list.Add("a2");
  list.Add("d");
  EXPECT_EQ(contents(list), (std::vector<std::string>{"a2", "b", "c", "d"}));
}

TEST(MyStringList, UnsortedListKeepsItsOrder) {
  TMyStringList list(false, TDuplicates::dupAccept, english());
  for (const char* word : {"c", "a", "b"})
    list.Add(word);
  // From c, a, b the insert makes c, x, a, b; the exchange makes b, x, a, c; deleting index 2
  // leaves b, x, c.
  list.Insert(1, "x");
  list.Exchange(0, 3);
  list.Delete(2);
  EXPECT_EQ(contents(list), (std::vector<std::string>{"b", "x", "c"}));
  list.Sort();
  EXPECT_EQ(contents(list), (std::vector<std::string>{"b", "c", "x"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(MyStringList, SortKeepsTheOrderOfEqualTexts) {
  TMyStringList list(false, TDuplicates::dupAccept, english());
  for (const char* word : {"co-op", "b", "coop", "a", "co'op"})
    list.Add(word);
  // Sort is stable: the three equal spellings stay in the order they were added. A sorted list
  // differs, as it puts a later equal text in front.
  list.Sort();
  EXPECT_EQ(contents(list), (std::vector<std::string>{"a", "b", "co-op", "coop", "co'op"}));
}

TEST(MyStringList, TextsStayPutWhileTheListGrows) {
  TMyStringList list(false, TDuplicates::dupAccept, english());
  const std::string longLine(3 << 20, 'x');
  list.Add("first");
  // This view is kept while the list grows. Comparing its data pointer at the end shows that the
  // text was not moved, which equal bytes alone would not prove.
  const std::string_view first = list.Get(0);
  for (int n = 0; n < 50000; ++n)
    list.Add("some text of a line " + std::to_string(n));
  list.Add(longLine);
  list.Add("a\0b"s);
  EXPECT_EQ(first, "first");
  EXPECT_EQ(list.Get(0).data(), first.data());
  // Index 0 is the first text and 1 to 50000 are the numbered ones, so the long line is at 50001.
  EXPECT_EQ(list.Get(50001), longLine);
  EXPECT_EQ(list.Get(50002), "a\0b"s);
}

// The lines of a text, each with its terminator, cut the plain way.
std::vector<std::string> referenceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR directly before an LF does not cut; the LF then closes the line, so the pair stays
    // together as one terminator. A CR at the very end of the text does cut.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      lines.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  // The rest without a line end gets the same mark that the test passes to addLastLine. A text
  // that ends in a terminator has no such rest and gets no mark.
  if (start < text.size())
    lines.push_back(text.substr(start) + "<end>");
  return lines;
}

TEST(MyStringList, AddLinesCutsAStreamInAnyPieces) {
  std::mt19937 random(5);
  // The s suffix keeps the NUL, making it a fifth letter of the alphabet and part of the line
  // text.
  const std::string alphabet = "ab\r\n\0"s;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string text;
    const std::size_t length = random() % 3000;
    for (std::size_t i = 0; i < length; ++i)
      text += alphabet[random() % alphabet.size()];
    // True in rounds 1, 11, 21 and 31. These are odd, so the very long lines go into unsorted
    // lists.
    if (round % 10 == 1)
      text += std::string(3 << 20, 'x') + "\r" + std::string(5000, 'y'); // lines beyond a block
    TMyStringList list(round % 2 == 0, TDuplicates::dupAccept, english());
    for (std::size_t at = 0; at < text.size();) {
      // The size can be 0, so empty pieces are passed too; at then stays where it is until a later
      // draw moves it on.
      const std::size_t size = std::min<std::size_t>(text.size() - at, random() % 200);
      list.addLines(std::string_view(text).substr(at, size));
      at += size;
    }
    list.addLastLine("<end>");
    std::vector<std::string> expected = referenceLines(text);
    // For a sorted list the expected lines go through Add one by one, so this also checks that
    // addLines and Add agree on the order of equal texts.
    if (list.Sorted()) {
      TMyStringList reference(true, TDuplicates::dupAccept, english());
      for (const std::string& line : expected)
        reference.Add(line);
      expected = contents(reference);
    }
    EXPECT_EQ(contents(list), expected);
  }
}

class LoadFromFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    directory_ = std::filesystem::temp_directory_path() /
                 ("tessik-string-list-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string file(const std::string& name, const std::string& content) {
    const std::string path = (directory_ / name).string();
    // The temporary stream is closed at the end of this statement, so the content is on file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path directory_;
};

TEST_F(LoadFromFileTest, ReadsLinesOfAnyEnding) {
  struct Row {
    const char* name;
    std::string content;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"empty file", "", {}},
      {"one line without end", "a", {"a"}},
      {"final break adds no line", "a\n", {"a"}},
      {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"CR LF counts once", "a\r\n\r\nb", {"a", "", "b"}},
      {"lone CRs", "a\r\rb\r", {"a", "", "b"}},
      {"stops at NUL", "a\nb\0c\nd\n"s, {"a", "b"}},
      {"NUL first", "\0a\n"s, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMyStringList list(false, TDuplicates::dupAccept, english());
    // No row expects this text, so loading must replace the old content, even when the file is
    // empty.
    list.Add("left over");
    std::string error;
    ASSERT_TRUE(list.LoadFromFile(file("lines.txt", row.content), error));
    EXPECT_EQ(contents(list), row.expected);
  }
}

TEST_F(LoadFromFileTest, ReportsWhyAFileCannotBeRead) {
  TMyStringList list(true, TDuplicates::dupIgnore, english());
  std::string error;
  const std::string missing = (directory_ / "missing.txt").string();
  EXPECT_FALSE(list.LoadFromFile(missing, error));
  EXPECT_EQ(error, "Cannot open file " + missing + ": " + std::strerror(ENOENT));

  // A directory can be opened but not read, which leads to the second message instead of the
  // first.
  EXPECT_FALSE(list.LoadFromFile(directory_.string(), error));
  EXPECT_EQ(error, "Cannot read file " + directory_.string() + ": " + std::strerror(EISDIR));
  EXPECT_EQ(list.Count(), 0u);
}

} // namespace
} // namespace tessik
