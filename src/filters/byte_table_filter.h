#pragma once

#include "engine/filter.h"
#include "platform/code_page.h"

#include <memory>
#include <string>
#include <string_view>

namespace tessik {

/// Replaces every byte by its entry in a 256-entry table, fixed at construction; the base of the
/// filters that map byte for byte (casing, EBCDIC, code pages, ROT13). Holds nothing across
/// chunks.
class TByteTableFilter : public TFilter {
public:
  TByteTableFilter(std::unique_ptr<TFilter> next, const ByteTable& table);

  bool write(std::string_view chunk) override;

private:
  ByteTable table_;
  std::string output_;
};

} // namespace tessik
