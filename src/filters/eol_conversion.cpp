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

TFromUnixConversion::TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd,
                                         bool removeBad)
    : TFromUnixConversion(std::move(next), lineEnd, removeBad, Input::Unix) {}

TFromUnixConversion::TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd,
                                         bool removeBad, Input input)
    : TFilter(std::move(next)), lineEnd(cutLineEnd(lineEnd)), removeBad(removeBad), input_(input),
      dropCR_(removeBad && this->lineEnd != "\r"), dropLF_(removeBad && this->lineEnd != "\n"),
      made_(this->lineEnd) {}

void TFromUnixConversion::beginFile() {
  first_ = FirstEnd::Unknown;
  pendingCRs_ = 0;
  pairOut_.clear();
  TTextFormat format;
  if (made_.announceAtBegin(format))
    TFilter::setTextFormat(format);
  TFilter::beginFile();
}

void TFromUnixConversion::setTextFormat(const TTextFormat& format) {
  TFilter::setTextFormat(made_.passedOn(format));
}

void TFromUnixConversion::decide(FirstEnd first) {
  if (first_ != FirstEnd::Unknown)
    return;
  first_ = first;
  pairOut_.clear();
  switch (input_) {
  case Input::Unix:
    // The CR of a pair is never a line end of its own: the LF is.
    if (!dropped('\r'))
      pairOut_ += '\r';
    pairOut_ += lineEnd;
    break;
  case Input::Mac:
    pairOut_ = lineEnd;
    if (first_ != FirstEnd::LoneLF && !dropped('\n'))
      pairOut_ += '\n';
    break;
  case Input::DOS:
    pairOut_ = lineEnd;
    break;
  }
}

// A bad line-end byte: kept, or dropped; but where the input's first line end was one of its
// kind standing alone, it is the input's line end and becomes lineEnd.
char* TFromUnixConversion::putBad(char* out, char badBreak, FirstEnd standsForLineEnd) const {
  if (!dropped(badBreak))
    *out++ = badBreak;
  else if (first_ == standsForLineEnd)
    out = put(out, lineEnd);
  return out;
}

char* TFromUnixConversion::putLoneCRs(char* out, std::int64_t count) const {
  for (std::int64_t i = 0; i < count; ++i)
    out = input_ == Input::Mac ? put(out, lineEnd) : putBad(out, '\r', FirstEnd::LoneCR);
  return out;
}

char* TFromUnixConversion::putCRLF(char* out) const {
  return put(out, pairOut_);
}

char* TFromUnixConversion::putLoneLF(char* out) const {
  if (input_ == Input::Unix)
    return put(out, lineEnd);
  return putBad(out, '\n', FirstEnd::LoneLF);
}

bool TFromUnixConversion::write(std::string_view chunk) {
  // A byte gives at most two (a lone CR or LF becoming CR LF), a CR LF pair at most three, and
  // each CR held from the chunk before at most two.
  char* const start =
      outputRoom(output_, 2 * (chunk.size() + static_cast<std::size_t>(pendingCRs_)) + 2);
  char* out = start;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  // Ends a run of `count` CRs, followed by an LF or not.
  const auto endCRs = [&](std::int64_t count, bool beforeLF) {
    decide(beforeLF || input_ == Input::Mac ? FirstEnd::Own : FirstEnd::LoneCR);
    if (!beforeLF)
      return putLoneCRs(out, count);
    out = putLoneCRs(out, count - 1);
    return putCRLF(out);
  };
  // Holds the CRs that end the chunk; once the first line end is known, only the last of them
  // can still pair with an LF.
  const auto holdCRs = [&](std::int64_t count) {
    pendingCRs_ = count;
    if (first_ != FirstEnd::Unknown && pendingCRs_ > 1) {
      out = putLoneCRs(out, pendingCRs_ - 1);
      pendingCRs_ = 1;
    }
  };
  if (pendingCRs_ > 0 && p < end) {
    const char* q = p;
    while (q < end && *q == '\r')
      ++q;
    const std::int64_t count = pendingCRs_ + (q - p);
    pendingCRs_ = 0;
    p = q;
    if (p == end) {
      holdCRs(count);
    } else {
      out = endCRs(count, *p == '\n');
      p += *p == '\n';
    }
  }
  while (p < end) {
    const char* brk = copyToLineEnd(p, end, out);
    if (brk == end)
      break;
    if (*brk == '\r' && brk + 1 < end && brk[1] == '\n' && first_ != FirstEnd::Unknown) {
      out = putCRLF(out); // the common pair, once the first line end is known
      p = brk + 2;
      continue;
    }
    if (*brk == '\n') {
      decide(input_ == Input::Unix ? FirstEnd::Own : FirstEnd::LoneLF);
      out = putLoneLF(out);
      p = brk + 1;
      continue;
    }
    const char* q = brk;
    while (q < end && *q == '\r')
      ++q;
    if (q == end) {
      holdCRs(q - brk);
      break;
    }
    out = endCRs(q - brk, *q == '\n');
    p = q + (*q == '\n');
  }
  return writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
}

bool TFromUnixConversion::endOfFile(bool interrupted) {
  bool written = true;
  if (pendingCRs_ > 0) {
    decide(input_ == Input::Mac ? FirstEnd::Own : FirstEnd::LoneCR);
    char* const start = outputRoom(output_, 2 * static_cast<std::size_t>(pendingCRs_));
    char* const out = putLoneCRs(start, pendingCRs_);
    pendingCRs_ = 0;
    if (out != start)
      written = writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
  }
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

TAutoConversion::TAutoConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd)
    : TGenericStateMachine(std::move(next)), lineEnd(cutLineEnd(lineEnd)), made_(this->lineEnd) {}

void TAutoConversion::beginFile() {
  TTextFormat format;
  if (made_.announceAtBegin(format))
    TFilter::setTextFormat(format);
  TGenericStateMachine::beginFile();
}

void TAutoConversion::setTextFormat(const TTextFormat& format) {
  TGenericStateMachine::setTextFormat(made_.passedOn(format));
}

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
    if (step.cp == '\b') {
      output_ += '\b';
      column = std::max(column - 1, 0);
      ++i;
      continue;
    }
    const int width = utf8::columns(step.cp);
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
  // A backspace takes a column back, so a record may hold more bytes than its length: at most
  // one line end per byte.
  const bool backspaces = std::memchr(chunk.data(), '\b', chunk.size()) != nullptr;
  const std::size_t breaks =
      backspaces ? chunk.size() : chunk.size() / static_cast<std::size_t>(lineLength) + 1;
  char* const start = outputRoom(output_, chunk.size() + breaks * lineEnd.size());
  char* out = start;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    if (backspaces && *p == '\b') {
      *out++ = *p++;
      column = std::max(column - 1, 0);
      continue;
    }
    if (column == lineLength) {
      out = put(out, lineEnd);
      column = 0;
    }
    std::size_t take =
        std::min(static_cast<std::size_t>(end - p), static_cast<std::size_t>(lineLength - column));
    if (backspaces)
      take = static_cast<std::size_t>(std::find(p, p + take, '\b') - p);
    std::memcpy(out, p, take);
    out += take;
    p += take;
    column += static_cast<std::int32_t>(take);
  }
  return writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
}

} // namespace tessik
