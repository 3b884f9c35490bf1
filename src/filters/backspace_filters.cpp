/*
 * Drops backspaces or applies them to the text before them. Applying them needs a held tail, since
 * written bytes cannot be recalled; each chunk passes through that tail, and its oldest bytes move
 * on once it grows too long. The UTF-8 variant shares the tail, its reset and its final flush with
 * the byte variant.
 */
#include "filters/backspace_filters.h"

#include "engine/output_room.h"
#include "engine/utf8.h"

#include <cstring>

namespace tessik {

namespace {

constexpr char kBackspace = '\b';
constexpr std::size_t kMostHeld = 100;
constexpr std::size_t kFlushed = 10;

} // namespace

bool TRemoveBackspaces::write(std::string_view chunk) {
  // Removal never lengthens the text, so the chunk's size is room enough.
  char* const start = outputRoom(output_, chunk.size());
  char* out = start;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    const void* found = std::memchr(p, kBackspace, static_cast<std::size_t>(end - p));
    const char* stop = found ? static_cast<const char*>(found) : end;
    std::memcpy(out, p, static_cast<std::size_t>(stop - p));
    out += stop - p;
    // Steps over the backspace; without one, p reaches the end and the loop stops.
    p = stop + (stop < end ? 1 : 0);
  }
  return writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
}

void TResolveBackspaces::beginFile() {
  pending.clear();
  TFilter::beginFile();
}

bool TResolveBackspaces::write(std::string_view chunk) {
  output_.clear();
  for (char c : chunk) {
    if (c == kBackspace) {
      if (!pending.empty())
        pending.pop_back();
      continue;
    }
    pending.push_back(c);
    // The 101st byte sends the oldest 10 on and leaves 91 within reach of later backspaces.
    if (pending.size() > kMostHeld) {
      output_.append(pending, 0, kFlushed);
      pending.erase(0, kFlushed);
    }
  }
  return writeNext(output_);
}

void TUtf8ResolveBackspaces::setTextFormat(const TTextFormat& format) {
  text_.follow(format);
  TResolveBackspaces::setTextFormat(format);
}

// A backspace erases the whole character before it; held text leaves at character boundaries,
// so a character is never half written and half held.
bool TUtf8ResolveBackspaces::write(std::string_view chunk) {
  if (!text_.utf8())
    return TResolveBackspaces::write(chunk);
  const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  output_.clear();
  for (char c : chunk) {
    if (c == kBackspace) {
      std::size_t end = pending.size();
      std::size_t start = end;
      while (start > 0 && end - start < 4 && continuation(pending[start - 1]))
        --start;
      // For C3 A9, the scan stops at start 1 with end 2; decoding at 0 gives length 2, which
      // matches, so both bytes go. A length mismatch means the continuations do not belong to that
      // lead.
      if (start > 0 && utf8::decode(pending, start - 1).length == end - start + 1)
        --start; // the lead byte of a whole character
      else if (start == end && start > 0)
        --start; // an ASCII character or an invalid byte
      else
        start = end - (end > 0 ? 1 : 0); // a cut or stray continuation: one byte
      pending.resize(start);
      continue;
    }
    pending.push_back(c);
    if (pending.size() > kMostHeld) {
      std::size_t cut = kFlushed;
      // The cut moves past continuation bytes: a three-byte character starting at 9 moves it from
      // 10 to 12.
      while (cut < pending.size() && continuation(pending[cut]))
        ++cut;
      output_.append(pending, 0, cut);
      pending.erase(0, cut);
    }
  }
  return writeNext(output_);
}

bool TResolveBackspaces::endOfFile(bool interrupted) {
  const bool written = writeNext(pending);
  pending.clear();
  // Runs even after a failed write, so the end of the input still reaches the base class.
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

} // namespace tessik
