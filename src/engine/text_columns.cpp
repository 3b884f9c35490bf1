#include "engine/text_columns.h"

#include "engine/byte_scan.h"
#include "engine/utf8.h"

#include <cstring>

namespace tessik {

std::size_t columnAfter(std::string_view text, std::size_t column, bool utf8) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* stop =
        utf8 ? findAnyOrHigh<'\b'>(p, end)
             : static_cast<const char*>(std::memchr(p, '\b', static_cast<std::size_t>(end - p)));
    if (stop == nullptr)
      stop = end;
    column += static_cast<std::size_t>(stop - p);
    if (stop == end)
      break;
    if (*stop == '\b') {
      column = advanceColumn(column, -1);
      p = stop + 1;
      continue;
    }
    const auto at = static_cast<std::size_t>(stop - text.data());
    const utf8::Step step = utf8::decode(text, at);
    column += static_cast<std::size_t>(utf8::columns(step.cp));
    p = stop + step.length;
  }
  return column;
}

} // namespace tessik
