#include "filters/backspace_filters.h"

#include "engine/output_room.h"

#include <cstring>

namespace tessik {

namespace {

constexpr char kBackspace = '\b';
constexpr std::size_t kMostHeld = 100;
constexpr std::size_t kFlushed = 10;

} // namespace

bool TRemoveBackspaces::write(std::string_view chunk) {
  char* const start = outputRoom(output_, chunk.size());
  char* out = start;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    const void* found = std::memchr(p, kBackspace, static_cast<std::size_t>(end - p));
    const char* stop = found ? static_cast<const char*>(found) : end;
    std::memcpy(out, p, static_cast<std::size_t>(stop - p));
    out += stop - p;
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
    if (pending.size() > kMostHeld) {
      output_.append(pending, 0, kFlushed);
      pending.erase(0, kFlushed);
    }
  }
  return writeNext(output_);
}

bool TResolveBackspaces::endOfFile(bool interrupted) {
  const bool written = writeNext(pending);
  pending.clear();
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

} // namespace tessik
