#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessik {

/// An input that can be read at any place, as a regular file can. An input end offers one to the
/// filter behind it (TFilter::takeWholeInput), which may then read it in any order and from
/// several threads at once.
class TPositionalInput {
public:
  virtual ~TPositionalInput() = default;
  /// Its size in bytes.
  virtual std::uint64_t size() const = 0;
  /// Reads up to `count` bytes from `offset` into `buffer`; fewer only at the end. Throws
  /// TFileError when the input cannot be read.
  virtual std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t count) const = 0;
};

/// The bytes of an open descriptor from `start` on, `size` of them, read with pread, which
/// leaves the descriptor's own offset alone; `name` is what a read error names.
class TDescriptorInput : public TPositionalInput {
public:
  TDescriptorInput(int fd, std::uint64_t start, std::uint64_t size, std::string name);

  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t count) const override;

private:
  int fd_;
  std::uint64_t start_;
  std::uint64_t size_;
  std::string name_;
};

} // namespace tessik
