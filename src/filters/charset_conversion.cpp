#include "filters/charset_conversion.h"

#include <algorithm>
#include <cstdio>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

namespace tessik {

namespace {

constexpr std::string_view kBomSuffix = "-BOM";
constexpr std::size_t kMostMessagesPerInput = 100;

// A name that is nothing but the suffix does not count, so cutting the suffix off never leaves an
// empty name. Only these three spellings match; "-bOM" does not.
bool endsWithBom(std::string_view name) {
  if (name.size() <= kBomSuffix.size())
    return false;
  const std::string_view tail = name.substr(name.size() - kBomSuffix.size());
  return tail == "-BOM" || tail == "-bom" || tail == "-Bom";
}

bool sameAsBom(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'b' && (name[1] | 0x20) == 'o' &&
         (name[2] | 0x20) == 'm';
}

// `at` must point into the current piece. With lineBefore 5 and two line feeds ahead of `at`, the
// result is 7. A CR alone does not count as a line end.
std::int64_t lineAt(const TConvertCharset::Problems& problems, const UChar* at) {
  const auto* start = reinterpret_cast<const UChar*>(problems.unicodeStart);
  return problems.lineBefore + std::count(start, at, u'\n');
}

void noteLoss(TConvertCharset::Problems& problems, std::int64_t line, std::int64_t byte) {
  TCharsetLoss& loss = problems.loss;
  byte = std::max<std::int64_t>(byte, 0);
  // A piece's bytes are all read before its characters are written: the first place is the
  // smallest offset, not the first found.
  if (loss.firstLine == 0 || byte < loss.firstByte) {
    loss.firstLine = line;
    loss.firstByte = byte;
  }
}

// The first hundred problems of an input are enough to tell what is wrong with it.
void addMessage(TConvertCharset::Problems& problems, std::string message) {
  // `reported` keeps counting after reportProblems empties the list, so the limit holds for the
  // whole input and not for each chunk.
  if (problems.reported < kMostMessagesPerInput) {
    ++problems.reported;
    problems.messages.push_back(std::move(message));
  }
}

extern "C" void U_CALLCONV toUnicodeProblem(const void* context, UConverterToUnicodeArgs* args,
                                            const char* codeUnits, int32_t length,
                                            UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR)
    return;
  auto& problems = *static_cast<TConvertCharset::Problems*>(const_cast<void*>(context));
  const std::int64_t line = lineAt(problems, args->target);
  ++problems.loss.undecodable;
  noteLoss(problems, line, problems.byteBefore + (args->source - problems.bytesStart) - length);
  if (problems.unconvertible == TUnconvertible::Report && length > 0) {
    char text[160];
    std::snprintf(text, sizeof text, "Cannot convert byte 0x%02X at line %lld from %s",
                  static_cast<unsigned char>(codeUnits[0]), static_cast<long long>(line),
                  problems.fromName.c_str());
    addMessage(problems, text);
  }
  const UChar replacement =
      problems.unconvertible == TUnconvertible::QuestionMark ? u'?' : static_cast<UChar>(0xFFFD);
  *error = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

extern "C" void U_CALLCONV fromUnicodeProblem(const void* context, UConverterFromUnicodeArgs* args,
                                              const UChar* /*codeUnits*/, int32_t length,
                                              UChar32 codePoint, UConverterCallbackReason reason,
                                              UErrorCode* error) {
  if (reason > UCNV_IRREGULAR)
    return;
  auto& problems = *static_cast<TConvertCharset::Problems*>(const_cast<void*>(context));
  // U+FFFD is itself a replacement (most often for a byte counted on the way in): it becomes
  // the target's own without a second count or report.
  if (codePoint != 0xFFFD || problems.loss.undecodable == 0) {
    const std::int64_t line = lineAt(problems, args->source);
    ++problems.loss.substituted;
    if (problems.unitOffsets != nullptr) {
      const auto* start = reinterpret_cast<const UChar*>(problems.unicodeStart);
      const std::ptrdiff_t unit = args->source - length - start;
      const std::int32_t offset = unit >= 0 ? problems.unitOffsets[unit] : -1;
      // The first unit may be made of bytes held over from the piece before: it starts there.
      noteLoss(problems, line,
               problems.byteBefore +
                   (unit == 0 ? -problems.bytesHeldBefore : std::max<std::int32_t>(offset, 0)));
    }
    if (problems.unconvertible == TUnconvertible::Report && codePoint != 0xFFFD) {
      char text[160];
      std::snprintf(text, sizeof text, "Cannot convert character U+%04X at line %lld to %s",
                    static_cast<unsigned>(codePoint), static_cast<long long>(line),
                    problems.toName.c_str());
      addMessage(problems, text);
    }
  }
  // The substitute itself: ICU's own callback would skip the characters a renderer may ignore
  // (a soft hyphen, a zero-width space), and they would vanish.
  *error = U_ZERO_ERROR;
  ucnv_cbFromUWriteSub(args, 0, error);
}

UConverter* openConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) {
    ucnv_close(converter);
    return nullptr;
  }
  return converter;
}

} // namespace

// The two special forms go one way only: "BOM" is accepted just as a source, and the suffix is cut
// just from a target. `reason` is written only when the result is false.
bool charsetIsKnown(std::string_view name, bool asSource, std::string& reason) {
  std::string plain(name);
  if (asSource && sameAsBom(name))
    return true;
  if (!asSource && endsWithBom(name))
    plain.resize(plain.size() - kBomSuffix.size());
  UConverter* converter = plain.empty() ? nullptr : openConverter(plain);
  if (converter == nullptr) {
    reason = "Unknown character set " + std::string(name);
    return false;
  }
  ucnv_close(converter);
  return true;
}

bool charsetIsWide(std::string_view name) {
  std::string plain(name);
  if (endsWithBom(plain))
    plain.resize(plain.size() - kBomSuffix.size());
  if (plain.empty() || sameAsBom(plain))
    return false;
  UConverter* converter = openConverter(plain);
  if (converter == nullptr)
    return false;
  const bool wide = ucnv_getMinCharSize(converter) >= 2;
  ucnv_close(converter);
  return wide;
}

void TConvertCharset::CloseConverter::operator()(UConverter* converter) const {
  ucnv_close(converter);
}

TConvertCharset::TConvertCharset(std::unique_ptr<TFilter> next, std::string from, std::string to,
                                 TUnconvertible unconvertible)
    : TFilter(std::move(next)), from_(std::move(from)), to_(std::move(to)) {
  problems_.unconvertible = unconvertible;
  std::string target = to_;
  if (endsWithBom(target)) {
    target.resize(target.size() - kBomSuffix.size());
    writeBom_ = true;
  }
  problems_.toName = target;
  target_.reset(openConverter(target));
  if (target_) {
    UErrorCode nameStatus = U_ZERO_ERROR;
    writesUtf8_ = std::string_view(ucnv_getName(target_.get(), &nameStatus)) == "UTF-8";
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(target_.get(), fromUnicodeProblem, &problems_, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    if (unconvertible != TUnconvertible::QuestionMark)
      ucnv_setSubstString(target_.get(), u"\uFFFD", 1, &status);
    if (unconvertible == TUnconvertible::QuestionMark || U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      ucnv_setSubstString(target_.get(), u"?", 1, &status);
    }
    targetFix_ = TPcCodePageFix(target_.get(), false);
  }
  if (!sameAsBom(from_))
    openSource(from_);
  fix_ = sourceFix_.then(targetFix_);
}

TConvertCharset::~TConvertCharset() = default;

bool TConvertCharset::openSource(const std::string& name) {
  problems_.fromName = name;
  source_.reset(openConverter(name));
  sourceFix_ = TPcCodePageFix(source_.get(), true);
  fix_ = sourceFix_.then(targetFix_);
  if (!source_)
    return false;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(source_.get(), toUnicodeProblem, &problems_, nullptr, nullptr, &status);
  return true;
}

void TConvertCharset::beginFile() {
  atStart_ = true;
  bomProbe_.clear();
  problems_.lineBefore = 1;
  problems_.byteBefore = 0;
  problems_.loss = {};
  problems_.messages.clear();
  problems_.reported = 0;
  failed_ = false;
  if (sameAsBom(from_))
    source_.reset();
  else if (source_)
    ucnv_reset(source_.get());
  if (target_)
    ucnv_reset(target_.get());
  if (!target_ || (!source_ && !sameAsBom(from_))) {
    failed_ = true;
    reportError("Unknown character set " + (target_ ? from_ : to_));
  }
  TFilter::beginFile();
}

void TConvertCharset::setTextFormat(const TTextFormat& format) {
  TTextFormat written = format;
  written.encoding = writesUtf8_ ? TextEncoding::Utf8 : TextEncoding::Windows1252;
  TFilter::setTextFormat(written);
}

bool TConvertCharset::readsSourceFromBom() const {
  return sameAsBom(from_);
}

bool TConvertCharset::readsWideText() const {
  // With a "BOM" source, source_ may still be the one detected for an earlier input, so it must
  // not decide the answer.
  if (!source_ || sameAsBom(from_))
    return false;
  UErrorCode status = U_ZERO_ERROR;
  const std::string_view name = ucnv_getName(source_.get(), &status);
  return name.starts_with("UTF") &&
         (name.find("16") != std::string_view::npos || name.find("32") != std::string_view::npos);
}

// Converts through UTF-16 in pieces: each piece's line ends are counted once it is written, so
// that the callbacks can tell the line of a problem from where they stand in the piece.
bool TConvertCharset::convert(std::string_view bytes, bool flush) {
  // Both buffers only grow, so a run allocates (and clears) them once.
  std::size_t used = 0;
  const auto room = [&](std::size_t size) {
    if (output_.size() < used + size)
      output_.resize(std::max(used + size, 2 * output_.size()));
    return output_.data() + used;
  };
  if (atStart_ && writeBom_) {
    const UChar bom = 0xFEFF;
    const UChar* in = &bom;
    char* const start = room(8);
    char* out = start;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(target_.get(), &out, out + 8, &in, in + 1, nullptr, false, &status);
    used += static_cast<std::size_t>(out - start);
  }
  atStart_ = false;

  const char* source = bytes.data();
  const char* const sourceEnd = source + bytes.size();
  const std::size_t pieceSize = std::max<std::size_t>(2 * bytes.size() + 16, 1024);
  if (unicode_.size() < pieceSize)
    unicode_.resize(pieceSize);
  for (;;) {
    auto* const pieceStart = reinterpret_cast<UChar*>(unicode_.data());
    UChar* piece = pieceStart;
    problems_.unicodeStart = unicode_.data();
    problems_.bytesStart = source;
    // Where each character came from matters only until the first loss has been placed.
    std::int32_t* offsets = nullptr;
    if (problems_.loss.firstLine == 0) {
      if (unitOffsets_.size() < unicode_.size())
        unitOffsets_.resize(unicode_.size());
      offsets = unitOffsets_.data();
    }
    problems_.unitOffsets = offsets;
    UErrorCode status = U_ZERO_ERROR;
    problems_.bytesHeldBefore = ucnv_toUCountPending(source_.get(), &status);
    status = U_ZERO_ERROR;
    ucnv_toUnicode(source_.get(), &piece, pieceStart + unicode_.size(), &source, sourceEnd, offsets,
                   flush, &status);
    const bool more = status == U_BUFFER_OVERFLOW_ERROR;
    fix_.apply(reinterpret_cast<char16_t*>(pieceStart), reinterpret_cast<char16_t*>(piece));

    const UChar* in = pieceStart;
    for (;;) {
      const std::size_t size = 4 * static_cast<std::size_t>(piece - in) + 32;
      char* const start = room(size);
      char* out = start;
      UErrorCode written = U_ZERO_ERROR;
      ucnv_fromUnicode(target_.get(), &out, out + size, &in, piece, nullptr, flush && !more,
                       &written);
      used += static_cast<std::size_t>(out - start);
      if (written != U_BUFFER_OVERFLOW_ERROR)
        break;
    }
    problems_.lineBefore += std::count(pieceStart, piece, u'\n');
    problems_.byteBefore += source - problems_.bytesStart;
    if (!more)
      break;
  }
  const bool passed = writeNext(std::string_view(output_.data(), used));
  reportProblems();
  return passed;
}

void TConvertCharset::reportProblems() {
  for (const std::string& message : problems_.messages)
    reportError(message);
  problems_.messages.clear();
}

// Opens the source that the held first bytes' byte order mark names (UTF-8 without one) and
// converts those bytes after the mark.
bool TConvertCharset::convertAfterBom(bool flush) {
  int32_t signature = 0;
  UErrorCode status = U_ZERO_ERROR;
  const char* name =
      bomProbe_.empty()
          ? nullptr
          : ucnv_detectUnicodeSignature(bomProbe_.data(), static_cast<int32_t>(bomProbe_.size()),
                                        &signature, &status);
  if (U_FAILURE(status) || name == nullptr) {
    name = "UTF-8";
    signature = 0;
  }
  openSource(name);
  const std::string held = std::move(bomProbe_);
  bomProbe_.clear();
  problems_.byteBefore = signature;
  return convert(std::string_view(held).substr(static_cast<std::size_t>(signature)), flush);
}

bool TConvertCharset::write(std::string_view chunk) {
  if (failed_)
    return writeNext(chunk);
  if (!source_) {
    // The source is read from the byte order mark: wait for four bytes (or the end).
    bomProbe_.append(chunk);
    // Two bytes are not enough: FF FE is the UTF-16LE mark, but FF FE 00 00 is that of UTF-32LE.
    // Holding bytes back counts as success.
    return bomProbe_.size() < 4 || convertAfterBom(false);
  }
  return convert(chunk, false);
}

bool TConvertCharset::endOfFile(bool interrupted) {
  bool written = true;
  if (!failed_)
    written = source_ ? convert({}, true) : convertAfterBom(true);
  if (problems_.unconvertible == TUnconvertible::LeaveInput && problems_.loss.any()) {
    if (!interrupted)
      reportError(lossText());
    TFilter::endOfFile(true);
    return false;
  }
  const bool ended = TFilter::endOfFile(interrupted);
  return written && ended;
}

std::string TConvertCharset::lossText() const {
  const TCharsetLoss& loss = problems_.loss;
  const auto count = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string what;
  if (loss.undecodable > 0)
    what = count(loss.undecodable, "byte", "bytes") + " that " +
           (loss.undecodable == 1 ? "is" : "are") + " not " + problems_.fromName;
  if (loss.substituted > 0)
    what += (what.empty() ? "" : " and ") + count(loss.substituted, "character", "characters") +
            " that " + problems_.toName + " does not have";
  return "Cannot convert from " + problems_.fromName + " to " + problems_.toName +
         " without loss: " + what + ", the first at byte " + std::to_string(loss.firstByte + 1) +
         ", line " + std::to_string(loss.firstLine) + "; left as it is";
}

} // namespace tessik
