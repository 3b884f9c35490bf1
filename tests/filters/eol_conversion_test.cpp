#include "filters/eol_conversion.h"
#include "filters/word_wrap.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;
using testing::runInputs;

enum class From { Unix, Mac, DOS, Auto, Fixed };

struct EolCase {
  const char* name;
  From from;
  std::string lineEnd;
  bool removeBad;
  int lineLength;
  std::string input;
  std::string expected;
};

ChainBuilder eolChain(From from, std::string lineEnd, bool removeBad, int lineLength) {
  return [=](std::unique_ptr<TFilter> tail) -> std::unique_ptr<TFilter> {
    switch (from) {
    case From::Unix:
      return std::make_unique<TFromUnixConversion>(std::move(tail), lineEnd, removeBad);
    case From::Mac:
      return std::make_unique<TFromMacConversion>(std::move(tail), lineEnd, removeBad);
    case From::DOS:
      return std::make_unique<TFromDOSConversion>(std::move(tail), lineEnd, removeBad);
    case From::Auto:
      return std::make_unique<TAutoConversion>(std::move(tail), lineEnd);
    case From::Fixed:
      break;
    }
    return std::make_unique<TFromFixedLineLengthConversion>(std::move(tail), lineEnd, lineLength);
  };
}

TEST(EolConversion, Table) {
  const EolCase cases[] = {
      // Unix input
      {"unix to dos", From::Unix, "\r\n", false, 0, "a\nb\n", "a\r\nb\r\n"},
      {"unix keeps a bad CR", From::Unix, "\r\n", false, 0, "a\r\nb", "a\r\r\nb"},
      {"unix drops a bad CR", From::Unix, "\r\n", true, 0, "a\r\nb", "a\r\nb"},
      {"unix to none", From::Unix, "", false, 0, "a\nb", "ab"},
      {"unix to mac", From::Unix, "\r", false, 0, "a\n\nb", "a\r\rb"},
      {"line end cut to two bytes", From::Unix, "XYZ", false, 0, "a\nb", "aXYb"},
      // Macintosh input
      {"mac to unix", From::Mac, "\n", false, 0, "a\rb\r", "a\nb\n"},
      {"mac keeps a bad LF", From::Mac, "\n", false, 0, "a\r\nb", "a\n\nb"},
      {"mac drops a bad LF", From::Mac, "\r\n", true, 0, "a\r\nb\n", "a\r\nb"},
      // DOS input
      {"dos to unix", From::DOS, "\n", false, 0, "a\r\nb", "a\nb"},
      {"dos keeps lone ends", From::DOS, "\n", false, 0, "a\rb\nc", "a\rb\nc"},
      {"dos drops lone ends", From::DOS, "\r\n", true, 0, "a\r\nb\rc\nd", "a\r\nbcd"},
      {"dos ends in a lone CR", From::DOS, "\n", false, 0, "a\r\nb\r", "a\nb\r"},
      {"dos drops a final lone CR", From::DOS, "\n", true, 0, "a\r\nb\r", "a\nb"},
      {"dos CR CR LF", From::DOS, "\n", false, 0, "a\r\r\nb", "a\r\nb"},
      {"dos CR CR LF removing bad", From::DOS, "\n", true, 0, "a\r\r\nb", "a\nb"},
      {"dos to mac", From::DOS, "\r", false, 0, "\r\n\r\nx\r\n", "\r\rx\r"},
      {"dos to none", From::DOS, "", false, 0, "a\r\nb\r\n", "ab"},
      {"dos keeps NUL", From::DOS, "\n", false, 0, "\0\r\n\0"s, "\0\n\0"s},
      // Automatic input
      {"auto mixed to dos", From::Auto, "\r\n", false, 0, "a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
      {"auto CR CR", From::Auto, "\r\n", false, 0, "a\r\rb", "a\r\n\r\nb"},
      {"auto ends in a lone CR", From::Auto, "\n", false, 0, "a\r", "a\n"},
      {"auto LF CR", From::Auto, "\n", false, 0, "a\n\rb", "a\n\nb"},
      {"auto to none", From::Auto, "", false, 0, "a\r\nb\rc\n", "abc"},
      {"auto empty", From::Auto, "\r\n", false, 0, "", ""},
      // Fixed-length input
      {"fixed 3", From::Fixed, "\r\n", false, 3, "abcdefg", "abc\r\ndef\r\ng"},
      {"fixed 3 at a record boundary", From::Fixed, "\r\n", false, 3, "abcdef", "abc\r\ndef"},
      {"fixed to none", From::Fixed, "", false, 3, "abc\ndefg", "abc\ndefg"},
      {"fixed counts line ends", From::Fixed, "|", false, 2, "a\nbc\r\n", "a\n|bc|\r\n"},
      {"fixed length below one", From::Fixed, "|", false, 0, "abc", "a|b|c"},
      // A stray end that is the target's own line end stays a line end: text already in the
      // target form would otherwise lose its lines.
      {"dos to unix keeps a lone LF", From::DOS, "\n", true, 0, "a\r\nb\rc\nd", "a\nbc\nd"},
      {"unix text through dos to unix", From::DOS, "\n", true, 0, "a\nb\n", "a\nb\n"},
      {"dos to mac keeps a lone CR", From::DOS, "\r", true, 0, "a\rb\nc\r", "a\rbc\r"},
      {"mac to unix keeps a lone LF", From::Mac, "\n", true, 0, "a\r\nb\n", "a\n\nb\n"},
      {"unix to mac keeps a lone CR", From::Unix, "\r", true, 0, "a\rb\nc", "a\rb\rc"},
      {"dos to unix still drops a lone CR", From::DOS, "\n", true, 0, "a\nb\rc\n", "a\nbc\n"},
      // Removing bad line ends never joins the lines of a file written with other line ends: when
      // its first line end is a bad one standing alone, that kind is the file's line end.
      {"old mac file through dos to unix", From::DOS, "\n", true, 0, "mac\rline\rends\r",
       "mac\nline\nends\n"},
      {"old mac file through dos to dos", From::DOS, "\r\n", true, 0, "a\rb", "a\r\nb"},
      {"old mac file through unix to dos", From::Unix, "\r\n", true, 0, "a\r\rb\r",
       "a\r\n\r\nb\r\n"},
      {"old mac file through unix to unix", From::Unix, "\n", true, 0, "a\rb\r\nc", "a\nb\nc"},
      {"unix file through dos to dos", From::DOS, "\r\n", true, 0, "a\nb\n", "a\r\nb\r\n"},
      {"unix file through mac to dos", From::Mac, "\r\n", true, 0, "a\nb\r\nc", "a\r\nb\r\nc"},
      {"a mac line in a dos file is still dropped", From::DOS, "\n", true, 0, "a\r\nb\rc", "a\nbc"},
      {"CR CR LF first is a dos file", From::DOS, "\n", true, 0, "a\r\r\nb\rc", "a\nbc"},
      {"CR CR LF first is a dos file to unix input", From::Unix, "\n", true, 0, "a\r\r\nb\rc",
       "a\nbc"},
      {"kept stray ends stay as they are", From::DOS, "\n", false, 0, "a\rb", "a\rb"},
      // Fixed-length records count columns as expand does: a backspace goes one back.
      {"fixed overstrike stays in its record", From::Fixed, "|", false, 3, "ab_\bcde", "ab_\bc|de"},
      {"fixed backspace at the start", From::Fixed, "|", false, 2, "\b\babc", "\b\bab|c"},
  };
  for (const EolCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(eolChain(c.from, c.lineEnd, c.removeBad, c.lineLength), c.input).text(),
              c.expected);
  }
}

TEST(EolConversion, FiltersBehindInsertTheLineEndItMakes) {
  // Whatever the list's text mode says, a wrap after a line-end conversion breaks lines with
  // the conversion's line end, not the input's.
  struct Case {
    const char* name;
    From from;
    std::string lineEnd;
    TTextMode mode;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"dos to unix in windows text", From::DOS, "\n", TTextMode::Windows, "abc def\r\nx\r\n",
       "abc \ndef\nx\n"},
      {"unix to dos in unix text", From::Unix, "\r\n", TTextMode::Unix, "abc def\nx\n",
       "abc \r\ndef\r\nx\r\n"},
      {"detected to mac", From::Auto, "\r", TTextMode::Windows, "abc def\nx\r\n", "abc \rdef\rx\r"},
      {"fixed records to unix", From::Fixed, "\n", TTextMode::Windows, "abc defgh",
       "abc \ndef\ngh"},
      {"none keeps the mode's", From::DOS, "", TTextMode::Windows, "abc def\r\n", "abc \r\ndef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChainBuilder eol = eolChain(c.from, c.lineEnd, true, 7);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return eol(std::make_unique<TWordWrap>(std::move(tail), 5, c.mode));
    };
    EXPECT_EQ(runEverySplit(build, c.input).text(), c.expected);
  }
}

TEST(EolConversion, StateIsResetForEachInput) {
  // A CR pending at the end of one input must not pair with an LF at the start of the next.
  auto dos = runInputs(eolChain(From::DOS, "|", true, 0), {"a\r\nb\r", "\nb"});
  EXPECT_EQ(dos.outputs, (std::vector<std::string>{"a|b", "|b"}));
  auto automatic = runInputs(eolChain(From::Auto, "|", false, 0), {"a\r", "\nb"});
  EXPECT_EQ(automatic.outputs, (std::vector<std::string>{"a|", "|b"}));
  auto fixed = runInputs(eolChain(From::Fixed, "|", false, 2), {"abc", "de"});
  EXPECT_EQ(fixed.outputs, (std::vector<std::string>{"ab|c", "de"}));
}

TEST(EolConversion, FailedFlushOfAPendingCRStillEndsTheInput) {
  // The CR held at the end goes out at endOfFile; when that write fails the failure is returned
  // and the output end still sees endOfFile, so it can clean up.
  struct Case {
    const char* name;
    From from;
  };
  for (const Case& c : {Case{"dos", From::DOS}, Case{"auto", From::Auto}}) {
    SCOPED_TRACE(c.name);
    testing::ChainOutput result;
    std::vector<std::string> calls;
    auto tail = std::make_unique<testing::TRecordingOutput>(result, &calls);
    tail->failWritesAfter = 1;
    auto head = eolChain(c.from, "\n", false, 0)(std::move(tail));
    head->beginFile();
    EXPECT_TRUE(head->write("a\r"));
    EXPECT_FALSE(head->endOfFile(false));
    EXPECT_EQ(calls, (std::vector<std::string>{"beginFile", "write:1", "write:1", "endOfFile:0"}));
    EXPECT_EQ(result.text(), "a");
  }
}

// A byte-by-byte reading of the DOS rules, to hold the fast scanning version against: the
// line ends are read first (a CR run before an LF ends in a CR LF pair), then each is written.
std::string dosReference(std::string_view input, std::string_view lineEnd, bool removeBad) {
  enum End { Text, LoneCR, CRLF, LoneLF };
  std::vector<std::pair<End, char>> items;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n')
      items.push_back({CRLF, 0}), ++i;
    else if (input[i] == '\r')
      items.push_back({LoneCR, 0});
    else if (input[i] == '\n')
      items.push_back({LoneLF, 0});
    else
      items.push_back({Text, input[i]});
  }
  End first = Text;
  for (std::size_t i = 0; i < items.size() && first == Text; ++i)
    if (items[i].first != Text && !(items[i].first == LoneCR && i + 1 < items.size() &&
                                    items[i + 1].first != Text && items[i + 1].first != LoneLF))
      first = items[i].first;
  std::string out;
  for (const auto& [end, c] : items) {
    if (end == Text)
      out += c;
    else if (end == CRLF)
      out += lineEnd;
    else if (!removeBad || (end == LoneCR ? lineEnd == "\r" : lineEnd == "\n"))
      out += end == LoneCR ? '\r' : '\n';
    else if (end == first)
      out += lineEnd;
  }
  return out;
}

TEST(EolConversion, DosAgreesWithByteByByteRulesOnRandomText) {
  std::mt19937 random(3);
  const char alphabet[] = {'\r', '\n', 'x', ' '};
  for (int n = 0; n < 200; ++n) {
    std::string input(random() % 60, ' ');
    for (char& c : input)
      c = alphabet[random() % 4];
    const bool removeBad = n % 2 == 1;
    SCOPED_TRACE(::testing::PrintToString(input));
    EXPECT_EQ(runEverySplit(eolChain(From::DOS, "\r\n", removeBad, 0), input).text(),
              dosReference(input, "\r\n", removeBad));
  }
}

} // namespace
} // namespace tessik
