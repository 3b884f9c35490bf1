#include "filters/email_filters.h"
#include "support/chain_harness.h"
#include "support/standard_tool.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::runEverySplit;

template <class Filter> std::unique_ptr<TFilter> make(std::unique_ptr<TFilter> tail) {
  return std::make_unique<Filter>(std::move(tail));
}

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

void runTable(const testing::ChainBuilder& build, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runEverySplit(build, c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_TRUE(result.errors.empty());
  }
}

TEST(ExtractEmails, Table) {
  runTable(
      make<TExtractEmails>,
      {
          {"between angle brackets before a line break", "From: John <john.smith@example.com>\r\n",
           "john.smith@example.com\r\n"},
          {"domain without a full stop", "root@localhost is here\n", ""},
          {"two addresses separated by a comma", "a@b.org,c.d@e.net;", "a@b.org\r\nc.d@e.net\r\n"},
          {"a mail link gives its address alone", "Link: mailto:joe@x.org>", "joe@x.org\r\n"},
          {"address at the very end of the input", "write to joe@x.org", ""},
          {"a final full stop is punctuation", "Mail joe@x.org. Thanks\n", "joe@x.org\r\n"},
          {"where the address characters end",
           "Write to ann@example.com. mailto:dave@ex.io?subject=hi frank@ex-ample.co.uk!",
           "ann@example.com\r\ndave@ex.io\r\nfrank@ex-ample.co.uk\r\n"},
          {"punctuation after an address at the end", "Mail joe@x.org.", "joe@x.org\r\n"},
          {"atoms and full stops", "'o.brien+tag@mail.ex-1.org'", "o.brien+tag@mail.ex-1.org\r\n"},
          {"a doubled full stop ends the local part", "a..b@x.org ", "b@x.org\r\n"},
          {"a local part that ends in a full stop", "a.@x.org b@x.org ", "b@x.org\r\n"},
          {"labels do not end in a hyphen", "a@x-.org b@x.o-rg- ", "b@x.o-rg\r\n"},
          {"a second at sign", "a@b@c.org ", "b@c.org\r\n"},
          {"address must start with a word character", "--joe@x.org\n", "joe@x.org\r\n"},
          {"an accented letter starts an address but does not continue one",
           "\xe9ric@x.org \xe9t\xe9@y.org\n", "\xe9ric@x.org\r\n"},
          {"a broken local part is not looked at again", "jo[e@x.org\n", "e@x.org\r\n"},
          {"quotation mark ends the domain", "\"joe@x.org\" wrote", "joe@x.org\r\n"},
          {"no addresses", "nothing to see here\r\nat all @ . \r\n", ""},
          {"the longest address kept", std::string(4090, 'a') + "@x.org\n",
           std::string(4090, 'a') + "@x.org\r\n"},
          {"a longer local part is no address", std::string(4091, 'a') + "@x.org joe@x.org\n",
           "joe@x.org\r\n"},
          {"a longer domain is no address", "a@" + std::string(5000, 'b') + ".org joe@x.org\n",
           "joe@x.org\r\n"},
      });
}

// Expected: grep -oE with RFC 5322's address pattern (atoms, and a domain of labels) whose first
// character is a word character, as this filter starts an address.
TEST(ExtractEmails, AgreesWithAnRfc5322Pattern) {
  if (!testing::haveTool("grep"))
    GTEST_SKIP() << "grep is not installed";
  const std::string atext = "[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]";
  const std::string label = "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?";
  const std::string pattern =
      "[A-Za-z0-9_]" + atext + "*(\\." + atext + "+)*@(" + label + "\\.)+" + label;
  std::string quoted; // for the shell, between single quotes
  for (char c : pattern)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  testing::ToolRunner tools;
  std::mt19937 random(41);
  const std::vector<std::string> pieces = {"a", "b", "x1", "_", ".", "..", "@", "@",       "-",
                                           "!", "=", "?",  "'", ":", ",",  " ", "mailto:", "\n"};
  for (int n = 0; n < 80; ++n) {
    std::string input;
    for (std::size_t size = random() % 120; input.size() < size;)
      input += pieces[random() % pieces.size()];
    input += '\n';
    SCOPED_TRACE(input);
    const auto found = tools.run("(LC_ALL=C grep -oE '" + quoted + "' || true)", input);
    ASSERT_TRUE(found);
    std::string expected;
    for (char c : *found)
      expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(runEverySplit(make<TExtractEmails>, input).text(), expected);
  }
}

TEST(ExtractEmails, AnAddressDoesNotRunIntoTheNextInput) {
  const auto result = testing::runInputs(make<TExtractEmails>, {"joe@x", ".org\n"});
  EXPECT_EQ(result.text(), "");
}

TEST(ExtractURLs, Table) {
  runTable(make<TExtractURLs>,
           {
               {"scheme in capitals, rest unchanged", "Go to HTTP://Example.COM/Path now",
                "http://Example.COM/Path\r\n"},
               {"secure scheme", "see HttpS://a.b/c?d=1 ok", "https://a.b/c?d=1\r\n"},
               {"http followed by anything else starts nothing", "httpx://a.b http-x ", ""},
               {"final full stop stays", "Visit http://a.b/c.\n", "http://a.b/c.\r\n"},
               {"parenthesis and comma stay", "(http://a.b/c), ", "http://a.b/c),\r\n"},
               {"other schemes", "ftp://f.org/x\tgopher://g.org\nmailto:joe@x.org\rnntp://n.org/g<",
                "ftp://f.org/x\r\ngopher://g.org\r\nmailto:joe@x.org\r\nnntp://n.org/g\r\n"},
               {"a broken scheme lets its letter start another", "hhttp://x ftftp://y ",
                "http://x\r\nftp://y\r\n"},
               {"terminators", "<http://a>[ftp://b]'http://c'\"http://d\"",
                "http://a\r\nftp://b\r\nhttp://c\r\nhttp://d\r\n"},
               {"address at the very end of the input", "http://a.b/c", ""},
               {"no scheme, no address", "www.example.com and news:x ", ""},
               {"the longest address kept", "http://" + std::string(16377, 'a') + " ",
                "http://" + std::string(16377, 'a') + "\r\n"},
               {"a longer address is dropped", "http://" + std::string(16378, 'a') + " http://b\n",
                "http://b\r\n"},
           });
}

TEST(RemoveEmailHeaders, Table) {
  runTable(make<TRemoveEmailHeaders>,
           {
               {"one message", "From: a\r\nTo: b\r\nSubject: c\r\n\r\nbody 1\r\nbody 2\r\n",
                "body 1\r\nbody 2\r\n"},
               {"two messages separated by a full stop",
                "From: a\n\nfirst\n.\nFrom: b\nTo: c\n\nsecond\n", "first\nsecond\n"},
               {"no empty line, no output", "From: a\r\nTo: b\r\n", ""},
               {"last line without a line break", "H: 1\r\rbody", "body"},
               {"empty lines in a body stay", "H: 1\n\na\n\nb\n", "a\n\nb\n"},
           });
}

TEST(RemoveEmailHeaders, EachInputStartsInTheHeaders) {
  const auto result = testing::runInputs(make<TRemoveEmailHeaders>, {"H: 1\n\nbody\n", "b2\n"});
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"body\n", ""}));
}

} // namespace
} // namespace tessik
