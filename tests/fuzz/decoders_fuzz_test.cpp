// Random bytes and damaged encodings for every decoder and extractor: no crash, no hang, the same
// result whatever the chunking, and output bounded by the input.

#include "filters/base64.h"
#include "filters/charset_conversion.h"
#include "filters/email_filters.h"
#include "filters/hex_http_rot13.h"
#include "filters/quoted_printable.h"
#include "filters/utf8_case_conversion.h"
#include "filters/utf8_search_and_replace.h"
#include "filters/uu_decoding.h"
#include "filters/uu_encoding.h"
#include "filters/word_wrap.h"
#include "support/chain_harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::ChainBuilder;

constexpr int kRounds = 400;
constexpr std::size_t kLargest = 3000;

std::string randomBytes(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

// Bytes the decoders treat specially, so that random text reaches their rarer states.
std::string randomText(std::mt19937& random, std::size_t size) {
  static const std::string pool = "=%+ \t\r\n\r\n`!M$beginBEGIN end@.:/httpsHTTPftpmailto0123456789"
                                  "abcdefABCDEF~[]<>\"'";
  std::string text(size, '\0');
  for (char& c : text)
    c = pool[random() % pool.size()];
  return text;
}

std::string mutate(std::mt19937& random, std::string text) {
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const std::size_t at = random() % text.size();
    switch (random() % 6) {
    case 0:
      text[at] = static_cast<char>(random());
      break;
    case 1:
      text.insert(at, 1, static_cast<char>(random()));
      break;
    case 2:
      text.erase(at, 1 + random() % 8);
      break;
    case 3:
      text.insert(at, random() % 2 ? "\r\n" : "\n");
      break;
    case 4:
      text.insert(at, text.substr(at, random() % 64));
      break;
    default:
      text.resize(at);
      break;
    }
  }
  return text;
}

struct Decoder {
  const char* name;
  ChainBuilder decoder;
  ChainBuilder validEncoder; // makes well-formed input to damage; null when there is none
  // Largest output the decoder may give for an input of n bytes.
  std::function<std::size_t(std::size_t)> bound;
};

template <class Filter, class... Args> ChainBuilder chain(Args... args) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<Filter>(std::move(tail), args...);
  };
}

std::vector<Decoder> decoders() {
  // A UU line may claim up to 63 bytes whatever its length.
  const auto uuBound = [](std::size_t n) { return 63 * n; };
  const auto sameSize = [](std::size_t n) { return n; };
  // One CR LF pair for each address, and an address takes at least two input bytes.
  const auto addressBound = [](std::size_t n) { return 2 * n; };
  return {
      {"UUDecode", chain<TUUDecode>(true), chain<TUUEncode>(true), uuBound},
      {"XXDecode", chain<TUUDecode>(false), chain<TUUEncode>(false), uuBound},
      {"DecodeBase64", chain<TDecodeBase64>(), chain<TEncodeBase64>(),
       [](std::size_t n) { return n / 4 * 3 + 3; }},
      {"DecodeQuotedPrintable", chain<TDecodeQuotedPrintable>(),
       chain<TEncodeQuotedPrintable>(false), sameSize},
      {"DecodeHex", chain<TDecodeHex>(), chain<TEncodeHex>(), [](std::size_t n) { return n / 2; }},
      {"HTTPDecode", chain<THTTPDecode>(), chain<THTTPEncode>(), sameSize},
      {"ExtractEmails", chain<TExtractEmails>(), nullptr, addressBound},
      {"ExtractURLs", chain<TExtractURLs>(), nullptr, addressBound},
      {"RemoveEmailHeaders", chain<TRemoveEmailHeaders>(), nullptr, sameSize},
      // Character sets and UTF-8 text: an invalid byte is at most one U+FFFD (three bytes), a
      // character's full case mapping at most three characters.
      {"CharsetFromBom",
       chain<TConvertCharset>(std::string("BOM"), std::string("UTF-8"), TUnconvertible::Report),
       chain<TConvertCharset>(std::string("UTF-8"), std::string("UTF-16LE-BOM"),
                              TUnconvertible::Report),
       [](std::size_t n) { return 3 * n + 8; }},
      {"CharsetShiftJis",
       chain<TConvertCharset>(std::string("Shift_JIS"), std::string("UTF-16LE"),
                              TUnconvertible::QuestionMark),
       chain<TConvertCharset>(std::string("UTF-8"), std::string("Shift_JIS"),
                              TUnconvertible::QuestionMark),
       [](std::size_t n) { return 2 * n + 8; }},
      {"Utf8TitleCase", chain<TUtf8TitleCase>(TTextMode::Unix, std::string("en_US")), nullptr,
       [](std::size_t n) { return 3 * n; }},
      {"Utf8WordWrap", chain<TWordWrap>(7, TTextMode::Unix), nullptr,
       [](std::size_t n) { return 2 * n; }},
      {"Utf8Search",
       chain<TUtf8SearchAndReplace>(TTextMode::Unix, std::string("\xC3\x9F"), std::string("ss"),
                                    false, true),
       nullptr, [](std::size_t n) { return n; }},
  };
}

// A seeded random chunking of `input`, empty chunks included.
std::vector<std::string_view> randomChunks(std::mt19937& random, std::string_view input) {
  std::vector<std::string_view> chunks;
  std::size_t at = 0;
  const std::size_t largest = 1 + random() % 700;
  while (at < input.size()) {
    const std::size_t size = std::min(input.size() - at, random() % (largest + 1));
    chunks.push_back(input.substr(at, size));
    at += size;
  }
  chunks.push_back({});
  return chunks;
}

void check(const Decoder& d, std::mt19937& random, const std::string& input) {
  const auto whole = testing::runWhole(d.decoder, input);
  ASSERT_LE(whole.text().size(), d.bound(input.size())) << "input size " << input.size();
  const auto split = testing::runChunks(d.decoder, randomChunks(random, input));
  ASSERT_EQ(split, whole) << "chunking changed the result for an input of " << input.size();
}

TEST(DecodersFuzz, RandomBytes) {
  for (const Decoder& d : decoders()) {
    SCOPED_TRACE(d.name);
    std::mt19937 random(1000);
    for (int round = 0; round < kRounds; ++round) {
      const std::size_t size = random() % kLargest;
      check(d, random, round % 2 ? randomBytes(random, size) : randomText(random, size));
      if (::testing::Test::HasFatalFailure())
        return;
    }
  }
}

TEST(DecodersFuzz, DamagedEncodings) {
  for (const Decoder& d : decoders()) {
    if (!d.validEncoder)
      continue;
    SCOPED_TRACE(d.name);
    std::mt19937 random(2000);
    for (int round = 0; round < kRounds; ++round) {
      const std::string payload = randomBytes(random, random() % kLargest);
      const std::string encoded = testing::runWhole(d.validEncoder, payload).text();
      check(d, random, mutate(random, encoded));
      if (::testing::Test::HasFatalFailure())
        return;
    }
  }
}

TEST(DecodersFuzz, DamagedMail) {
  // Extractors and the header remover read mail-like text with addresses in it.
  const std::string mail = "From: Joe <joe.bloggs@example.com>\r\nTo: a@b.org, c@d.net\r\n"
                           "Subject: see http://example.com/x?y=1 and ftp://f.org/\r\n\r\n"
                           "Body with HTTPS://Secure.example/path. and mailto:x@y.z\r\n.\r\n"
                           "From: next\r\n\r\nsecond body gopher://g nntp://n/g\r\n";
  for (const Decoder& d : decoders()) {
    SCOPED_TRACE(d.name);
    std::mt19937 random(3000);
    for (int round = 0; round < kRounds; ++round) {
      std::string text;
      for (int copies = 1 + static_cast<int>(random() % 8); copies > 0; --copies)
        text += mail;
      check(d, random, mutate(random, text));
      if (::testing::Test::HasFatalFailure())
        return;
    }
  }
}

} // namespace
} // namespace tessik
