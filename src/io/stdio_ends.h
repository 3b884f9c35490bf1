#pragma once

#include "engine/chunk_size.h"
#include "io/file_input.h"
#include "io/generic_ends.h"

#include <atomic>
#include <string>
#include <string_view>

namespace tessik {

/// Feeds standard input (or any readable descriptor) through the chain as one input named
/// "Standard input", in 16384-byte chunks as they arrive, so a pipe of any size and any bytes,
/// NUL included, streams through. The list's binary-file choice holds for it as for a file. It
/// reads up to kReadSize bytes at a time, which costs the system less than a read per chunk.
/// Cancelling ends the input after the current chunk.
class TStdinInput : public TGenericInput {
public:
  static constexpr std::size_t kChunkSize = tessik::kChunkSize;
  static constexpr std::size_t kReadSize = 8 * kChunkSize;

  explicit TStdinInput(std::unique_ptr<TFilter> next, int fd = 0);

  void run() override;
  /// The list's choice for binary files, and what its first conversion says of the characters:
  /// with kSkipBinary a binary input is reported and skipped, and nothing is written.
  void setBinaryFiles(TBinaryFiles choice, TDeclaredText declared) {
    binaryFiles_ = choice;
    declaredText_ = declared;
  }

private:
  /// Reads until the chunk is full or the input ends; false on a read error.
  bool readChunk();
  /// Ends the input, counting it as processed unless it failed or was cut short by a cancel.
  void endInput();

  int fd_;
  TBinaryFiles binaryFiles_ = kProcessBinary;
  TDeclaredText declaredText_ = TDeclaredText::Nothing;
  // The chunk readChunk gave, inside read_.
  std::string_view chunk_;
  // What was read and not yet given out, from readFrom_ on.
  std::string read_;
  std::size_t readFrom_ = 0;
};

/// Writes what the chain gives to standard output (or any writable descriptor) in pieces of
/// kWriteSize bytes, the rest at the end of the input: a file behind it takes whole pages at a
/// time, which costs the system far less than a write per chunk. A failed write is reported once
/// and ends the reading of the input. A reader that has gone (a closed pipe, as
/// behind `head`) is no error: the input ends quietly and `readerGone` is set.
class TStdoutOutput : public TGenericOutput {
public:
  explicit TStdoutOutput(int fd = 1, std::atomic<bool>* readerGone = nullptr);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

  static constexpr std::size_t kWriteSize = std::size_t{1} << 17;

private:
  bool writeOut(std::string_view bytes);

  int fd_;
  std::string pending_;
  std::atomic<bool>* readerGone_;
  bool failed_ = false;
};

} // namespace tessik
