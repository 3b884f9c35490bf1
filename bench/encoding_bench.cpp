// Mail and web encodings over 100 MB. Set TESSIK_BENCH_DUMP to a folder to have the inputs written
// there as files, so that the Unix tools can be timed on the same bytes.

#include "filters/base64.h"
#include "filters/email_filters.h"
#include "filters/hex_http_rot13.h"
#include "filters/quoted_printable.h"
#include "filters/uu_decoding.h"
#include "filters/uu_encoding.h"
#include "support/chain_bench.h"

#include <cstdlib>
#include <fstream>

namespace tessik::bench {
namespace {

// Times encoders, decoders and extractors for mail and web text, one filter per benchmark. Inputs
// are built on first use and kept in function-local statics, before runChain enters its timed
// loop. The decoders read what the matching encoder makes of plainText(), so a change in an
// encoder also changes what its decoder is measured on. build() wraps a filter and its arguments
// in the builder that runChain calls for each iteration.
constexpr std::size_t kMegabytes = 100;

void dump(const char* name, const std::string& text) {
  // With the variable unset getenv returns null and nothing is written, so an ordinary run leaves
  // no files behind.
  if (const char* folder = std::getenv("TESSIK_BENCH_DUMP"))
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Collects what reaches it.
class TCollectOutput : public TFilter {
public:
  explicit TCollectOutput(std::string& target) : target_(target) {}
  bool write(std::string_view chunk) override {
    target_ += chunk;
    return true;
  }

private:
  // A reference, so the string must outlive the filter; convert() declares `result` before
  // `filter` for that.
  std::string& target_;
};

// `text` through `filter` in file-sized chunks, collected.
template <class Filter, class... Args> std::string convert(const std::string& text, Args... args) {
  std::string result;
  Filter filter(std::make_unique<TCollectOutput>(result), args...);
  filter.beginFile();
  for (std::size_t at = 0; at < text.size(); at += 16384)
    filter.write(std::string_view(text).substr(at, 16384));
  // Lets the filter pass on what it still holds, such as a last Base64 group of fewer than three
  // bytes; without this call the end of `result` could be missing.
  filter.endOfFile(false);
  return result;
}

const std::string& plainText() {
  static const std::string text = [] {
    dump("mixed.txt", mixedText(kMegabytes));
    return mixedText(kMegabytes);
  }();
  return text;
}

// Mixed text with an e-mail address and a web address every few hundred bytes.
const std::string& mailText() {
  static const std::string text = [] {
    std::string mail = mixedText(kMegabytes);
    static const char* const inserts[] = {" john.smith@example.com ", " <a.b@mail.example.org>\r\n",
                                          " http://www.example.com/path?q=1 ",
                                          " HTTPS://Secure.Example.net/x. "};
    std::size_t n = 0;
    // Overwrites rather than inserts, so the size stays the same: offsets 100, 497, 894 and so on
    // take the four texts in turn. The margin of 64 bytes is wider than the longest of them, which
    // keeps a replacement inside the string.
    for (std::size_t at = 100; at + 64 < mail.size(); at += 397, ++n) {
      const std::string_view insert = inserts[n % std::size(inserts)];
      mail.replace(at, insert.size(), insert);
    }
    dump("mail.txt", mail);
    return mail;
  }();
  return text;
}

const std::string& base64Text() {
  static const std::string text = [] {
    std::string encoded = convert<TEncodeBase64>(plainText());
    dump("mixed.b64", encoded);
    return encoded;
  }();
  return text;
}

const std::string& uuText() {
  static const std::string text = convert<TUUEncode>(plainText(), true);
  return text;
}

template <class Filter, class... Args> ChainBuilder build(Args... args) {
  // Captures copies of the arguments and passes them on unmoved, because the builder is called
  // again for each iteration.
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<Filter>(std::move(tail), args...);
  };
}

void BM_EncodeBase64(benchmark::State& state) {
  runChain(state, build<TEncodeBase64>(), plainText());
}
BENCHMARK(BM_EncodeBase64)->Unit(benchmark::kMillisecond);

void BM_DecodeBase64(benchmark::State& state) {
  runChain(state, build<TDecodeBase64>(), base64Text());
}
BENCHMARK(BM_DecodeBase64)->Unit(benchmark::kMillisecond);

void BM_UUEncode(benchmark::State& state) {
  runChain(state, build<TUUEncode>(true), plainText());
}
BENCHMARK(BM_UUEncode)->Unit(benchmark::kMillisecond);

void BM_UUDecode(benchmark::State& state) {
  runChain(state, build<TUUDecode>(true), uuText());
}
BENCHMARK(BM_UUDecode)->Unit(benchmark::kMillisecond);

void BM_ExtractEmails(benchmark::State& state) {
  runChain(state, build<TExtractEmails>(), mailText());
}
BENCHMARK(BM_ExtractEmails)->Unit(benchmark::kMillisecond);

void BM_ExtractURLs(benchmark::State& state) {
  runChain(state, build<TExtractURLs>(), mailText());
}
BENCHMARK(BM_ExtractURLs)->Unit(benchmark::kMillisecond);

void BM_EncodeQuotedPrintable(benchmark::State& state) {
  runChain(state, build<TEncodeQuotedPrintable>(false), plainText());
}
BENCHMARK(BM_EncodeQuotedPrintable)->Unit(benchmark::kMillisecond);

void BM_EncodeHex(benchmark::State& state) {
  runChain(state, build<TEncodeHex>(), plainText());
}
BENCHMARK(BM_EncodeHex)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessik::bench
