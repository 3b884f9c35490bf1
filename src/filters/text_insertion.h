#pragma once

#include "engine/leading_mark.h"
#include "engine/process_lines.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessik {

/// Writes `insertText`, with '@INPUTFILENAME' and the other variables expanded, before the first
/// chunk of each input (also an empty one); after a UTF-8 byte order mark that starts the input,
/// which stays first. `inserted` and the bytes that may begin a mark are reset by beginFile.
class TAddAtStartOfFile : public TFilter {
public:
  TAddAtStartOfFile(std::unique_ptr<TFilter> next, std::string_view insertText);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

private:
  bool insertBefore(std::string_view text);

  std::string insertText;
  bool inserted = false;
  TLeadingMark mark_;
};

/// Writes `insertText`, with its variables expanded, at the end of each input (also an
/// interrupted one). Holds nothing across chunks.
class TAddAtEndOfFile : public TFilter {
public:
  TAddAtEndOfFile(std::unique_ptr<TFilter> next, std::string_view insertText);

  bool endOfFile(bool interrupted) override;

private:
  std::string insertText;
};

/// Ends the last line with a line end when it has none: the first line end of the input (CR LF,
/// LF or a lone CR), or `withoutAny` when the input has none. An empty input stays empty and one
/// that already ends in a line end passes as it is, so a second pass adds nothing. Text passes
/// through at once; what it holds across chunks is the first line end (a CR that ends a chunk
/// waits for the next byte) and the input's last byte. beginFile resets both.
class TAddFinalLineEnd : public TFilter {
public:
  explicit TAddFinalLineEnd(std::unique_ptr<TFilter> next, std::string_view withoutAny = "\n");

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

private:
  enum class FirstLineEnd { NotSeen, CarriageReturn, Known };

  std::string withoutAny_;
  FirstLineEnd first_ = FirstLineEnd::NotSeen;
  std::string_view firstLineEnd_;
  char lastByte_ = 0;
  bool empty_ = true;
};

/// Puts `insertText`, as it is, before each line (`atLineStart`) or after it, before its line
/// end. Holds the unfinished line across chunks (see TProcessLines).
class TAddTextStartOrEndLine : public TProcessLines {
public:
  TAddTextStartOrEndLine(std::unique_ptr<TFilter> next, std::string_view insertText,
                         bool atLineStart);

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  std::string insertText;
  bool atLineStart;
};

/// Puts the line number, at least five digits with leading zeros, and one space before each line:
/// `firstNumber` for the first line of each input, then up by `increment`. beginFile starts the
/// count again.
class TAddLineNumbers : public TProcessLines {
public:
  TAddLineNumbers(std::unique_ptr<TFilter> next, std::int32_t firstNumber, std::int32_t increment);

  void beginFile() override;

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  std::int32_t firstNumber;
  std::int32_t increment;
  std::int32_t nextNumber;
};

} // namespace tessik
