/*
 * Each chunk is mapped into output_ and passed on at the same length.
 */
#include "filters/byte_table_filter.h"

#include "engine/output_room.h"

namespace tessik {

TByteTableFilter::TByteTableFilter(std::unique_ptr<TFilter> next, const ByteTable& table)
    : TFilter(std::move(next)), table_(table) {}

bool TByteTableFilter::write(std::string_view chunk) {
  char* out = outputRoom(output_, chunk.size());
  // Read as unsigned, since a signed char from 128 up would index before the table.
  const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
  for (std::size_t i = 0; i < chunk.size(); ++i)
    out[i] = static_cast<char>(table_[in[i]]);
  return writeNext(std::string_view(out, chunk.size()));
}

} // namespace tessik
