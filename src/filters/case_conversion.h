#pragma once

#include "engine/state_machine.h"
#include "engine/utf8_carry.h"
#include "filters/byte_table_filter.h"
#include "platform/code_page.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace tessik {

/// Every letter to lower case, by the code page's casing. Holds nothing across chunks.
class TConvertToLowerCase : public TByteTableFilter {
public:
  explicit TConvertToLowerCase(std::unique_ptr<TFilter> next);
};

/// Every letter to upper case, by the code page's casing; a letter without a one-character upper
/// case (the sharp s) stays. Holds nothing across chunks.
class TConvertToUpperCase : public TByteTableFilter {
public:
  explicit TConvertToUpperCase(std::unique_ptr<TFilter> next);
};

/// Lower-case letters to upper case and upper-case letters to lower case. Holds nothing across
/// chunks.
class TConvertToToggleCase : public TByteTableFilter {
public:
  explicit TConvertToToggleCase(std::unique_ptr<TFilter> next);
};

/// Each byte to upper or lower case at random (one draw from the program's generator per byte,
/// letter or not). beginRun seeds the generator from the clock, so two runs differ.
class TConvertToRandomCase : public TFilter {
public:
  explicit TConvertToRandomCase(std::unique_ptr<TFilter> next);

  bool write(std::string_view chunk) override;
  void beginRun() override;

private:
  ByteTable upper_;
  ByteTable lower_;
  std::string output_;
};

/// The base of title and sentence case: each byte is written through a table indexed by `state`
/// (1 inside a word or sentence) and the byte, which also gives the state after it. The tables
/// follow the character classes: the subclass's constructor builds them, and beginRun again.
class TTwoStateCaseConversion : public TGenericStateMachine {
public:
  using TGenericStateMachine::TGenericStateMachine;

  bool write(std::string_view chunk) override;
  void beginRun() override;

protected:
  virtual void buildTables() = 0;

  /// Indexed by state * 256 + byte: the byte to write and the state after it.
  std::array<unsigned char, 512> outputTable_{};
  std::array<unsigned char, 512> nextState_{};

private:
  std::string output_;
};

/// The first letter (or digit or symbol) of each word to upper case and the rest of the word to
/// lower case, by the code page's casing. A word is a word by Unicode's word boundaries over the
/// code page's characters: "it's", "e.g." and "snake_case" are one word each, "1st" too (so it
/// stays as it is), and a byte the code page leaves undefined joins the word it stands in.
///
/// Holds across chunks: the text after the last blank or line end, so that no word is cut
/// (at most 64 KB; a longer run is cut there and goes on as inside a word). beginFile drops it,
/// endOfFile converts it.
class TConvertToTitleCase : public TTwoStateCaseConversion {
public:
  explicit TConvertToTitleCase(std::unique_ptr<TFilter> next);
  ~TConvertToTitleCase() override;

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

private:
  void buildTables() override;
  void convert(std::string_view text);

  TUtf8Carry carry_{TUtf8Carry::Boundary::Space};
  std::unique_ptr<icu::BreakIterator> words_;
  icu::UnicodeString characters_;
  std::string converted_;
};

/// The first letter after each sentence break ('!', '"', ''', '(', '.', ':', '<', '?') and at the
/// start of the input to upper case; other letters keep their case. `state` (1 inside a sentence)
/// carries across chunks; beginFile resets it.
class TConvertToSentenceCase : public TTwoStateCaseConversion {
public:
  explicit TConvertToSentenceCase(std::unique_ptr<TFilter> next);

private:
  void buildTables() override;
};

} // namespace tessik
