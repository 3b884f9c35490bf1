#include "run/stream_diff.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tessik {
namespace {

// The diff of `before` and `after`, the text after fed in pieces of `piece` bytes and the text
// before read in pieces of `readSize`.
std::string diffOf(const std::string& before, const std::string& after, std::size_t piece,
                   std::size_t readSize) {
  // Both callbacks hold references to these two, so they are declared before the diff and outlive
  // it.
  std::string out;
  std::size_t read = 0;
  TStreamDiff diff(
      "f.txt",
      [&](std::string& buffer) {
        // At the end of the text n is 0: nothing is appended, and the false returned says that
        // there is no more.
        const std::size_t n = std::min(readSize, before.size() - read);
        buffer.append(before, read, n);
        read += n;
        return n > 0;
      },
      [&](std::string_view text) { out += text; });
  // A piece size of 0 would keep this loop from ending.
  for (std::size_t at = 0; at < after.size(); at += piece)
    diff.addAfter(std::string_view(after).substr(at, piece));
  diff.finish();
  return out;
}

std::string numbered(int from, int to, const std::string& word = "line") {
  std::string text;
  for (int i = from; i < to; ++i)
    text += word + " " + std::to_string(i) + "\n";
  return text;
}

// What `patch` makes of `before` with `diff`.
std::string patched(const std::string& before, const std::string& diff) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tessik_diff_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Both unnamed streams are closed at the end of their statements, so patch finds complete files.
  std::ofstream(folder / "f.txt", std::ios::binary) << before;
  std::ofstream(folder / "p.diff", std::ios::binary) << diff;
  const std::string command =
      "cd '" + folder.string() + "' && patch -s -p0 < p.diff > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(folder / "f.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove_all(folder);
  // The fallback text equals none of the expected results, so a failing patch fails the
  // comparison.
  return status == 0 ? text.str() : "patch failed";
}

TEST(StreamDiff, PatchGivesTheTextAfterWhateverThePiecesTheTextsComeIn) {
  const std::string big = numbered(0, 12000);
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"a line changed", "a\nb\nc\n", "a\nB\nc\n"},
      {"lines added at the start", "x\ny\n", "new\nx\ny\n"},
      {"lines removed at the end", numbered(0, 20), numbered(0, 12)},
      {"no final line end before", "a\nb", "a\nb\n"},
      {"no final line end after", "a\nb\n", "a\nc"},
      {"everything different", numbered(0, 50, "old"), numbered(0, 70, "new")},
      {"from nothing", "", "a\nb\n"},
      {"to nothing", "a\nb\n", ""},
      {"changes far apart", big,
       numbered(0, 5000) + "x\n" + numbered(5001, 11000) + "y\n" + numbered(11000, 12000)},
      {"a block beyond the search window removed", big, numbered(0, 100) + numbered(6000, 12000)},
      {"CR LF to LF", "a\r\nb\r\n", "a\nb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything in one piece serves as the reference. The extra 1 keeps the piece size above 0
    // when the text after is empty.
    const std::string whole = diffOf(c.before, c.after, c.after.size() + 1, 1 << 20);
    // Single bytes against reads of seven split lines, and CR LF pairs, at awkward places.
    EXPECT_EQ(diffOf(c.before, c.after, 1, 7), whole);
    EXPECT_EQ(diffOf(c.before, c.after, 16384, 65536), whole);
    EXPECT_EQ(patched(c.before, whole), c.after);
  }
}

TEST(StreamDiff, HunksHaveTheLayoutOfDiffU) {
  EXPECT_EQ(diffOf(numbered(1, 12), numbered(1, 6) + "changed\n" + numbered(7, 12), 5, 5),
            "--- f.txt\n+++ f.txt\n@@ -3,7 +3,7 @@\n line 3\n line 4\n line 5\n-line 6\n"
            "+changed\n line 7\n line 8\n line 9\n");
  EXPECT_EQ(diffOf("same\n", "same\n", 1, 1), "");
}

TEST(StreamDiff, CountsChangedLinesAndTellsBinaryTexts) {
  std::string before = "a\nb\nc\n";
  std::size_t read = 0;
  TStreamDiff diff(
      "f",
      [&](std::string& buffer) {
        // The first call hands over the whole text; the second adds nothing and returns false.
        buffer += before.substr(read);
        const bool more = read < before.size();
        read = before.size();
        return more;
      },
      [](std::string_view) {});
  diff.addAfter("a\nB\nC\nd\n");
  diff.finish();
  EXPECT_TRUE(diff.differs());
  // Two lines are replaced and one is added. A replaced line counts once, not as a removal plus an
  // addition.
  EXPECT_EQ(diff.changedLines(), 3u);
  EXPECT_EQ(diff.sizeBefore(), 6u);
  EXPECT_EQ(diff.sizeAfter(), 8u);

  // The lengths are given because a plain literal would end at the zero byte, which is what makes
  // these texts binary. Binary texts that are equal still give no output.
  EXPECT_EQ(diffOf(std::string("a\0b", 3), std::string("a\0c", 3), 1, 1),
            "Binary result differs: f.txt\n");
  EXPECT_EQ(diffOf(std::string("a\0b", 3), std::string("a\0b", 3), 1, 1), "");
}

// GNU diff is the oracle: the name in the header of `diff -u NAME other`, up to its tab.
TEST(StreamDiff, NamesFilesAsGnuDiffDoes) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tessik_names_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "other", std::ios::binary) << "b\n";
  for (const std::string name :
       {"plain-name.txt", "sp ace", "ta\tb", "new\nline", "q\"uote", "back\\slash",
        "\xC3\xA9t\xC3\xA9", "bell\a", "esc\x1B", "del\x7F", "dollar$*?'"}) {
    SCOPED_TRACE(name);
    std::ofstream(folder / name, std::ios::binary) << "a\n";
    const std::string command = "cd '" + folder.string() + "' && diff -u \"$NAME\" other > out";
    ::setenv("NAME", name.c_str(), 1);
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    std::ifstream in(folder / "out", std::ios::binary);
    std::string first;
    std::getline(in, first, '\t');
    EXPECT_EQ("--- " + diffFileName(name), first);
    std::filesystem::remove(folder / name);
  }
  ::unsetenv("NAME");
  std::filesystem::remove_all(folder);
  const char* zone = std::getenv("TZ");
  const std::string oldZone = zone ? zone : "";
  ::setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(diffTimeStamp(timespec{0, 5}), "1970-01-01 00:00:00.000000005 +0000");
  if (zone)
    ::setenv("TZ", oldZone.c_str(), 1);
  else
    ::unsetenv("TZ");
  tzset();
}

TEST(StreamDiff, ComparesUtf16AndUtf32AsTheTextTheyHold) {
  const std::string utf16("\xFF\xFE"
                          "c\0a\0f\0\xE9\0\n\0x\0\n\0",
                          16);
  EXPECT_EQ(diffOf("caf\xC3\xA9\ny\n", utf16, 3, 5),
            "--- f.txt\n+++ f.txt\n@@ -1,2 +1,2 @@\n-caf\xC3\xA9\n-y\n+\xEF\xBB\xBF"
            "caf\xC3\xA9\n+x\n");
  const std::string bigEndian("\0a\0b\0c\0\n\0a\0b\0c\0\n", 16);
  EXPECT_EQ(diffOf("abc\nabc\n", bigEndian, 1, 1), "Text unchanged, written as UTF-16BE: f.txt\n");
  const std::string utf32("a\0\0\0b\0\0\0\n\0\0\0a\0\0\0b\0\0\0\n\0\0\0", 24);
  EXPECT_EQ(diffOf(utf32, "ab\nab\n", 7, 2),
            "Text unchanged, no longer written as UTF-32LE: f.txt\n");
}

} // namespace
} // namespace tessik
