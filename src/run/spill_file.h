#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

namespace tessik {

/// Text set aside in an unnamed temporary file, whole pieces only: a piece that cannot be
/// written whole (a full disk) is taken back, so the file holds exactly what was added and the
/// caller keeps what was refused.
class TSpillFile {
public:
  TSpillFile() = default;
  ~TSpillFile();
  TSpillFile(const TSpillFile&) = delete;
  TSpillFile& operator=(const TSpillFile&) = delete;

  /// Adds `text`; false, with nothing added, when no temporary file can be made or written.
  bool append(std::string_view text);
  /// Hands all that was added to `sink` in blocks, in order, and empties the file. False with
  /// `error` (an errno value) when it cannot be read back.
  bool drain(const std::function<void(std::string_view)>& sink, int& error);
  bool empty() const { return size_ == 0; }

private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

} // namespace tessik
