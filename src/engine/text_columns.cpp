#include "engine/text_columns.h"

#include "engine/byte_scan.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessik {

std::size_t columnAfter(std::string_view text, std::size_t column, bool utf8) {
  const char* const start = text.data();
  const char* p = start;
  const char* const end = p + text.size();
  if (!utf8) {
    while (p < end) {
      const void* found = std::memchr(p, '\b', static_cast<std::size_t>(end - p));
      const char* stop = found ? static_cast<const char*>(found) : end;
      column += static_cast<std::size_t>(stop - p);
      if (stop == end)
        break;
      column = advanceColumn(column, -1);
      p = stop + 1;
    }
    return column;
  }
  const TColumnReader reader;
  while (p < end) {
    const char* stop = findAnyOrHigh<'\b'>(p, end);
    column += static_cast<std::size_t>(stop - p);
    p = stop;
    if (p == end)
      break;
    if (*p == '\b') {
      column = advanceColumn(column, -1);
      ++p;
      continue;
    }
    // Characters beyond ASCII come in runs (a word of Greek, of Chinese): read the run here.
    do {
      const TColumnReader::Step step = reader.step(text, static_cast<std::size_t>(p - start));
      column += static_cast<std::size_t>(step.columns);
      p += step.length;
    } while (p < end && static_cast<unsigned char>(*p) >= 0x80);
  }
  return column;
}

namespace {

// How many bytes from `p` (before `end`) are one column each: not a backspace and, in UTF-8
// text, ASCII. At most a block of 16 is looked at, so text of short words in another script
// (Greek, Cyrillic) is read run by run without scanning far ahead each time.
inline std::size_t plainRun(const char* p, const char* end, bool utf8) {
  constexpr std::ptrdiff_t kBlock = 16;
#if defined(__SSE2__)
  if (end - p >= kBlock) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i backspaces = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\b'));
    const auto special = static_cast<unsigned>(
        _mm_movemask_epi8(utf8 ? _mm_or_si128(bytes, backspaces) : backspaces));
    return special == 0 ? kBlock : static_cast<std::size_t>(__builtin_ctz(special));
  }
#endif
  const char* q = p;
  const char* const stop = end - p > kBlock ? p + kBlock : end;
  while (q < stop && *q != '\b' && (!utf8 || static_cast<unsigned char>(*q) < 0x80))
    ++q;
  return static_cast<std::size_t>(q - p);
}

} // namespace

TColumnPrefix prefixWithin(std::string_view text, std::size_t column, std::size_t limit,
                           bool utf8) {
  const char* const start = text.data();
  const char* p = start;
  const char* const end = p + text.size();
  const TColumnReader reader;
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\b') {
      column = advanceColumn(column, -1);
      ++p;
      continue;
    }
    if (c < 0x80 || !utf8) {
      const std::size_t run = plainRun(p, end, utf8);
      const std::size_t room = column < limit ? limit - column : 0;
      if (run > room)
        return {static_cast<std::size_t>(p - start) + room, column + room, 1};
      column += run;
      p += run;
      continue;
    }
    const TColumnReader::Step step = reader.step(text, static_cast<std::size_t>(p - start));
    if (step.columns > 0 && column + static_cast<std::size_t>(step.columns) > limit)
      return {static_cast<std::size_t>(p - start), column, step.columns};
    column += static_cast<std::size_t>(step.columns);
    p += step.length;
  }
  return {text.size(), column, 0};
}

} // namespace tessik
