/*
 * Rewrites line ends, or adds them to fixed-length records, as text streams down a chain of
 * filters. The byte-wise writes reserve room in output_ for the worst case, fill it through a raw
 * pointer and pass only the bytes used to writeNext. A CR that ends a chunk cannot be judged
 * before the next byte, so the DOS and auto conversions hold it between writes and settle it in
 * endOfFile. The record conversion carries its column in the same way, and beginFile must run
 * before each input to clear it.
 */
#include "filters/eol_conversion.h"

#include "engine/byte_scan.h"
#include "engine/output_room.h"
#include "engine/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tessik {

namespace {

// The DOS conversion sizes its output on this cut: a CR LF pair must never grow beyond two bytes.
std::string cutLineEnd(std::string_view lineEnd) {
  return std::string(lineEnd.substr(0, 2));
}

// Copies the bytes of [p, end) before its first CR or LF to `out`, moving `out` on, and returns
// where that line-end byte stands (end when there is none).
const char* copyToLineEnd(const char* p, const char* end, char*& out) {
  const char* brk = findAny<'\r', '\n'>(p, end);
  std::memcpy(out, p, static_cast<std::size_t>(brk - p));
  out += brk - p;
  return brk;
}

// Checks no bounds: the caller has reserved the room beforehand. An empty text writes nothing,
// which removes the line end.
char* put(char* out, const std::string& text) {
  for (char c : text)
    *out++ = c;
  return out;
}

} // namespace

// The parameter hides the member, so this-> is needed to compare the text after the cut. The drop
// flags are declared after lineEnd and so are set from its final value. With removeBad and a
// lineEnd of LF, dropCR_ is true and dropLF_ false.
TFromUnixConversion::TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd,
                                         bool removeBad)
    : TFilter(std::move(next)), lineEnd(cutLineEnd(lineEnd)), removeBad(removeBad),
      dropCR_(removeBad && this->lineEnd != "\r"), dropLF_(removeBad && this->lineEnd != "\n") {}

bool TFromUnixConversion::convertSingle(std::string_view chunk, char lineBreak, char badBreak) {
  // One input byte yields at most one line end or itself. The minimum of 1 keeps room for ordinary
  // bytes when lineEnd is empty.
  char* const start = outputRoom(output_, chunk.size() * std::max<std::size_t>(lineEnd.size(), 1));
  char* out = start;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    const char* brk = copyToLineEnd(p, end, out);
    if (brk == end)
      break;
    if (*brk == lineBreak)
      out = put(out, lineEnd);
    else if (!dropped(badBreak))
      *out++ = badBreak;
    p = brk + 1;
  }
  return writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
}

bool TFromUnixConversion::write(std::string_view chunk) {
  return convertSingle(chunk, '\n', '\r');
}

// The same loop as for Unix input with the roles of CR and LF swapped.
bool TFromMacConversion::write(std::string_view chunk) {
  return convertSingle(chunk, '\r', '\n');
}

void TFromDOSConversion::beginFile() {
  // A CR left from an earlier input would otherwise pair with an LF that opens this one.
  previousByte = 0;
  TFromUnixConversion::beginFile();
}

bool TFromDOSConversion::write(std::string_view chunk) {
  // A lone CR or LF stays one byte and a CR LF pair gives at most two: the output fits in twice
  // the chunk, plus the CR pending from the chunk before.
  char* const start = outputRoom(output_, chunk.size() * 2 + 1);
  char* out = start;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  // Settles the CR held from the previous chunk. If the first byte is not LF, it is left for the
  // loop, since it may itself be a CR that has to wait.
  if (previousByte == '\r' && p < end) {
    if (*p == '\n') {
      out = put(out, lineEnd);
      ++p;
    } else if (!dropped('\r')) {
      *out++ = '\r';
    }
  }
  while (p < end) {
    const char* brk = copyToLineEnd(p, end, out);
    if (brk == end)
      break;
    if (*brk == '\n') {
      if (!dropped('\n'))
        *out++ = '\n';
      p = brk + 1;
    } else if (brk + 1 == end) {
      break; // decided by the next chunk's first byte
    } else if (brk[1] == '\n') {
      out = put(out, lineEnd);
      p = brk + 2;
    } else {
      // Only the CR is consumed, so CR CR LF gives a lone CR and then a full pair.
      if (!dropped('\r'))
        *out++ = '\r';
      p = brk + 1;
    }
  }
  // An empty chunk decides nothing, so a held CR has to survive it.
  if (!chunk.empty())
    previousByte = static_cast<unsigned char>(chunk.back());
  return writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
}

bool TFromDOSConversion::endOfFile(bool interrupted) {
  if (previousByte != '\r')
    return TFilter::endOfFile(interrupted);
  previousByte = 0;
  // A dropped CR counts as success without a write. The end is forwarded even when the write
  // fails, and either failure shows in the result.
  const bool written = dropped('\r') || writeNext("\r");
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

TAutoConversion::TAutoConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd)
    : TGenericStateMachine(std::move(next)), lineEnd(cutLineEnd(lineEnd)) {}

// The extra unit of room is for the line end owed by a CR from the previous chunk, which comes on
// top of one per byte of this chunk.
bool TAutoConversion::write(std::string_view chunk) {
  char* const start =
      outputRoom(output_, (chunk.size() + 1) * std::max<std::size_t>(lineEnd.size(), 1));
  char* out = start;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  // The held CR is a line end whatever follows, so it is written now; an LF here is merely its
  // second half and is skipped.
  if (state == 1 && p < end) {
    out = put(out, lineEnd);
    if (*p == '\n')
      ++p;
    state = 0;
  }
  while (p < end) {
    const char* brk = copyToLineEnd(p, end, out);
    if (brk == end)
      break;
    p = brk + 1;
    if (*brk == '\r') {
      // Writing the line end is put off too, so the next write or endOfFile produces it exactly
      // once.
      if (p == end) {
        state = 1;
        break;
      }
      if (*p == '\n')
        ++p;
    }
    out = put(out, lineEnd);
  }
  return writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
}

bool TAutoConversion::endOfFile(bool interrupted) {
  if (state != 1)
    return TFilter::endOfFile(interrupted);
  state = 0;
  const bool written = writeNext(lineEnd);
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

// A length below 1 is raised to 1, because write divides by it and would never advance with
// records of no bytes.
TFromFixedLineLengthConversion::TFromFixedLineLengthConversion(std::unique_ptr<TFilter> next,
                                                               std::string_view lineEnd,
                                                               std::int32_t lineLength,
                                                               TTextMode mode)
    : TAutoConversion(std::move(next), lineEnd), text_(mode),
      lineLength(std::max<std::int32_t>(lineLength, 1)) {}

void TFromFixedLineLengthConversion::setTextFormat(const TTextFormat& format) {
  text_.follow(format);
  TAutoConversion::setTextFormat(format);
}

void TFromFixedLineLengthConversion::beginFile() {
  column = 0;
  carry_.clear();
  TAutoConversion::beginFile();
}

bool TFromFixedLineLengthConversion::writeUtf8(std::string_view text) {
  output_.clear();
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::decode(text, i);
    const int width = utf8::columns(step.cp);
    // A character of no width never starts a record, and one wider than the whole record stands
    // alone instead of leaving an empty record before it. With lineLength 4 and column 3, a
    // character of width 2 would reach 5, so the break comes first.
    if (width > 0 && column > 0 && column + width > lineLength) {
      output_ += lineEnd;
      column = 0;
    }
    output_.append(text.substr(i, step.length));
    column += width;
    i += step.length;
  }
  return writeNext(output_);
}

// An unfinished character still in carry_ is written before the end is forwarded, while the chain
// can still take output.
bool TFromFixedLineLengthConversion::endOfFile(bool interrupted) {
  bool written = true;
  if (text_.utf8()) {
    const std::string_view rest = carry_.rest();
    if (!rest.empty())
      written = writeUtf8(rest);
  }
  const bool ended = TAutoConversion::endOfFile(interrupted);
  return written && ended;
}

bool TFromFixedLineLengthConversion::write(std::string_view chunk) {
  if (text_.utf8())
    return writeUtf8(carry_.take(chunk));
  // With lineLength 4 and column already 4, five bytes need a break before the first and another
  // before the fifth: 5 / 4 + 1 = 2.
  const std::size_t breaks = chunk.size() / static_cast<std::size_t>(lineLength) + 1;
  char* const start = outputRoom(output_, chunk.size() + breaks * lineEnd.size());
  char* out = start;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    // A full record gets its break only when another byte arrives, so none follows the last byte,
    // even across chunks.
    if (column == lineLength) {
      out = put(out, lineEnd);
      column = 0;
    }
    const std::size_t take =
        std::min(static_cast<std::size_t>(end - p), static_cast<std::size_t>(lineLength - column));
    std::memcpy(out, p, take);
    out += take;
    p += take;
    column += static_cast<std::int32_t>(take);
  }
  return writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
}

} // namespace tessik
