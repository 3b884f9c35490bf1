// "Replace pattern" and the line filters give what `sed -E` and `grep -E` give for the patterns
// both accept, on the same seeded random lines.

#include "filters/regex_filters.h"
#include "support/chain_harness.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::ChainBuilder;

// One folder serves all runs of a test. Each run overwrites "in", "out" and "err", while a
// "script" or "pattern" file that the test wrote there stays until the test writes it again.
struct Tool {
  testing::TempFolder folder;

  /// Standard output of `command` run with LC_ALL=`locale` on `input` in the file "in"; the
  /// exit codes in `accepted` count as success.
  std::string run(const std::string& locale, const std::string& command, const std::string& input,
                  int acceptedFailure = 0) {
    // The command names its own files by relative path, as in "-f script", so the shell has to
    // enter the folder first. The input goes in as the last operand, which means that `command`
    // must not name an input itself.
    folder.write("in", input);
    const std::string line =
        "cd '" + folder.path() + "' && LC_ALL=" + locale + " " + command + " in > out 2> err";
    const int status = std::system(line.c_str());
    // std::system returns a wait status, and its exit code is defined only for a process that
    // exited. A shell ended by a signal gives -1, which matches neither 0 nor the 1 that grep
    // callers accept, so it is reported.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // ADD_FAILURE records the failure and goes on, so the caller still gets whatever reached
    // "out". With the default of 0 for acceptedFailure, only exit code 0 passes.
    if (code != 0 && code != acceptedFailure)
      ADD_FAILURE() << command << " failed: " << testing::readFile(folder / "err");
    return testing::readFile(folder / "out");
  }
};

/// `lines` random lines (each ending in LF) of up to 12 characters drawn from `alphabet`.
std::string randomLines(std::mt19937& random, const std::vector<std::string>& alphabet, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    // The remainder is 0 to 12, so empty lines occur too, which patterns such as "^$" and "b*"
    // need.
    const int length = static_cast<int>(random() % 13);
    // Each draw appends a whole entry, which may be several bytes long, so an alphabet of UTF-8
    // characters gives valid UTF-8 text.
    for (int j = 0; j < length; ++j)
      text += alphabet[random() % alphabet.size()];
    // The last line gets its LF as well. Without it grep would add one to its output, and the
    // comparison with the filter would differ by that byte.
    text += '\n';
  }
  return text;
}

// The last two bytes are not letters in the C locale the tools run in, so [[:alpha:]] and
// [[:upper:]] must pass over them in the filters too.
const std::vector<std::string> kAnsiAlphabet = {"a", "b", "c", "d",  "x", "A",    "B",
                                                " ", "1", "7", "\t", ".", "\xE9", "\xC9"};

// Extended expressions that mean the same to RE2 and to sed and grep: groups, alternation,
// classes, anchors and repetition. None has two ways of splitting a match into groups.
const char* const kPatterns[] = {
    "a",
    "ab|ba",
    "(ab)+",
    "a[bc]*d?",
    "^b",
    "c$",
    "^(a|b)*$",
    "[^ab]+",
    "[[:digit:]]+",
    "x{2}",
    "(a|bc){1,2}",
    "[a-c]{2,}",
    "(b+)(c*)",
    "^$",
    "a.c",
    "b*",
    "^[[:space:]]",
    "[[:alpha:]][[:digit:]]",
    "(^a|b$)",
    "\\.",
    "[[:upper:]]+",
    "d|(x)(a)?",
    "b|bc",
    "a|ab|abc",
    // Patterns of which every match holds a text of two or more letters.
    "(ab|dc)x",
    "(AB|d)c",
    "b[ac]d",
    "x(a+)1",
    "(a|b)xB",
};

// Shows in the output what was matched: group 1 if the pattern has groups, otherwise the whole
// match, which is & for sed and \0 for the filter. A group that took no part counts as empty:
// "d|(x)(a)?" turns "d" into "<>". Looking for a parenthesis is enough because no pattern holds an
// escaped one.
std::string replacementFor(const std::string& pattern, bool forSed) {
  if (pattern.find('(') == std::string::npos)
    return forSed ? "<&>" : "<\\0>";
  return "<\\1>";
}

// Variant 0 replaces every match, variant 1 only the first match of each line, which is sed
// without the g flag, and variant 2 every match in any case.
TEST(RegexTools, ReplacePatternMatchesSed) {
  Tool sed;
  // One generator runs through the whole test, so each pattern and variant gets other lines, yet a
  // rerun gets the same ones. Adding a pattern in the middle changes the input of those after it.
  std::mt19937 random(20261224);
  for (const char* pattern : kPatterns) {
    for (int variant = 0; variant < 3; ++variant) {
      const bool ignoreCase = variant == 2;
      const ReplaceScope scope = variant == 1 ? ReplaceScope::FirstMatch : ReplaceScope::EveryMatch;
      const std::string input = randomLines(random, kAnsiAlphabet, 200);
      // The script goes through a file so that the shell never sees characters such as $, | and *.
      // Variant 2 of "(ab)+" gives s/(ab)+/<\1>/gI. A pattern with a slash would end the s command
      // early, so kPatterns must stay free of them.
      sed.folder.write("script", "s/" + std::string(pattern) + "/" + replacementFor(pattern, true) +
                                     "/" + (variant == 1 ? "" : "g") + (ignoreCase ? "I" : "") +
                                     "\n");
      const std::string expected = sed.run("C", "sed -E -f script", input);
      SCOPED_TRACE(std::string(pattern) + " variant " + std::to_string(variant));
      const std::string replacement = replacementFor(pattern, false);
      const TPatternOptions options{.ignoreCase = ignoreCase};
      const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
        return std::make_unique<TReplacePattern>(std::move(tail), pattern, replacement, options,
                                                 scope);
      };
      EXPECT_EQ(testing::runWhole(build, input).text(), expected);
    }
  }
}

TEST(RegexTools, SedReplacementsMeanWhatTheyMeanToSed) {
  Tool sed;
  const std::string input = "a cat & a dog\ncats\n";
  for (const char* replacement : {"<&>", "\\&", "\\\\&", "&&", "[\\1&]", "x\\&y&z", "\\\\\\&"}) {
    SCOPED_TRACE(replacement);
    sed.folder.write("script", std::string("s/(c|d)[a-z]+/") + replacement + "/g\n");
    const std::string expected = sed.run("C", "sed -E -f script", input);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TReplacePattern>(std::move(tail), "(c|d)[a-z]+",
                                               replacementFromSed(replacement), TPatternOptions{},
                                               ReplaceScope::EveryMatch);
    };
    EXPECT_EQ(testing::runWhole(build, input).text(), expected);
  }
}

TEST(RegexTools, LineFiltersMatchGrep) {
  Tool grep;
  std::mt19937 random(1224);
  for (const char* pattern : kPatterns) {
    for (bool ignoreCase : {false, true}) {
      const std::string input = randomLines(random, kAnsiAlphabet, 200);
      grep.folder.write("pattern", std::string(pattern) + "\n");
      const std::string flags = ignoreCase ? " -i" : "";
      // Exit code 1 from grep means that no line was selected, which is a valid result here: "b*"
      // matches every line, so the run with -v selects none.
      const std::string kept = grep.run("C", "grep -E -f pattern" + flags, input, 1);
      const std::string others = grep.run("C", "grep -vE -f pattern" + flags, input, 1);
      SCOPED_TRACE(std::string(pattern) + (ignoreCase ? " ignoring case" : ""));
      const TPatternOptions options{.ignoreCase = ignoreCase};
      const ChainBuilder keep = [&](std::unique_ptr<TFilter> tail) {
        return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), pattern, options);
      };
      const ChainBuilder drop = [&](std::unique_ptr<TFilter> tail) {
        return std::make_unique<TRemoveLinesMatching>(std::move(tail), pattern, options);
      };
      // The two filters have to split the input between them just as grep with and without -v
      // does, so a line wrongly kept by one shows up even if the other is right.
      EXPECT_EQ(testing::runWhole(keep, input).text(), kept);
      EXPECT_EQ(testing::runWhole(drop, input).text(), others);
    }
  }
}

// Runs the tools in a UTF-8 locale, where a dot takes a whole character. "^.{3}$" must therefore
// accept a line of one two-byte, one three-byte and one four-byte character, although it is nine
// bytes long.
TEST(RegexTools, UTF8TextMatchesCharactersAsTheToolsDo) {
  Tool tools;
  const std::vector<std::string> alphabet = {
      "a", "b", "\xC3\xA9", "\xC3\x89", "\xE2\x82\xAC", " ", "\xF0\x9F\x98\x80"};
  // No x is in the alphabet, so "x*" matches only the empty text around characters: "ab" becomes
  // "<>a<>b<>". No pair of brackets may land inside a multibyte character.
  const char* const patterns[] = {".", "^.{3}$", "[^a]+", "a.b", "(\xC3\xA9|b)+", "x*"};
  std::mt19937 random(8);
  for (const char* pattern : patterns) {
    const std::string input = randomLines(random, alphabet, 200);
    SCOPED_TRACE(pattern);
    const TPatternOptions options{.ignoreCase = true, .encoding = TextEncoding::Utf8};
    tools.folder.write("script", "s/" + std::string(pattern) + "/<&>/gI\n");
    // No scope is passed here, so the comparison with the g flag of sed also checks that the
    // default is to replace every match.
    const ChainBuilder replace = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TReplacePattern>(std::move(tail), pattern, "<\\0>", options);
    };
    EXPECT_EQ(testing::runWhole(replace, input).text(),
              tools.run("C.UTF-8", "sed -E -f script", input));
    tools.folder.write("pattern", std::string(pattern) + "\n");
    const ChainBuilder keep = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), pattern, options);
    };
    EXPECT_EQ(testing::runWhole(keep, input).text(),
              tools.run("C.UTF-8", "grep -iE -f pattern", input, 1));
  }
}

} // namespace
} // namespace tessik
