#pragma once

// Filters that drop characters: binary bytes, ANSI terminal escape sequences, HTML/SGML tags, and
// everything between words.

#include "engine/char_classes.h"
#include "engine/filter.h"
#include "engine/state_machine.h"
#include "engine/utf8_carry.h"
#include "filters/text_mode_filter.h"

#include <memory>
#include <string>
#include <string_view>

namespace tessik {

/// Keeps the printable bytes 32 to 126, LF and CR; drops every other byte (tab, form feed and all
/// bytes from 127 up included). Holds nothing across chunks.
class TRemoveBinary : public TFilter {
public:
  explicit TRemoveBinary(std::unique_ptr<TFilter> next);
  bool write(std::string_view chunk) override;

private:
  std::string buffer_;
};

/// Remove binary characters that keeps every valid UTF-8 character from U+00A0 up in UTF-8 text
/// (C1 controls and invalid bytes are dropped with the rest); the design's in Windows text.
class TUtf8RemoveBinary : public TTextModeFilter<TRemoveBinary> {
public:
  TUtf8RemoveBinary(std::unique_ptr<TFilter> next, TTextMode mode);

protected:
  void convertUtf8(std::string_view text, std::string& out) override;
};

/// Drops ANSI terminal escape sequences: ESC '[' up to and including a terminator letter
/// (A B C D H J K R f h l m p s u). An ESC not followed by '[' is dropped alone. `state` (0 text,
/// 1 after ESC, 2 inside a sequence) carries a sequence cut by a chunk; reset by beginFile.
class TRemoveANSIcolour : public TGenericStateMachine {
public:
  explicit TRemoveANSIcolour(std::unique_ptr<TFilter> next);
  bool write(std::string_view chunk) override;

private:
  std::string buffer_;
};

/// Drops everything from a '<' up to and including the next '>', across line ends and chunks;
/// entities such as '&amp;' stay. A '<' that is never closed removes the rest of the input.
/// `state` (0 text, 1 inside a tag) carries a tag cut by a chunk; reset by beginFile.
class TRemoveHTML : public TGenericStateMachine {
public:
  explicit TRemoveHTML(std::unique_ptr<TFilter> next);
  bool write(std::string_view chunk) override;

private:
  std::string buffer_;
};

/// Writes each word on a line of its own, ended by the text mode's line break (CR LF in Windows
/// text); drops everything between words. A word starts with a letter and goes on through
/// letters, digits, '_' and '-' (letters as the current code page's character classes have them;
/// in UTF-8 text by Unicode properties, with combining marks). No line break follows a word the
/// input ends in. `state` (0 between words, 1 inside a word) carries a word cut by a chunk; reset
/// by beginFile, as is a character cut by a chunk.
class TTextToWordList : public TGenericStateMachine {
public:
  explicit TTextToWordList(std::unique_ptr<TFilter> next, TTextMode mode = TTextMode::Windows);
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override {
    text_.follow(format);
    TGenericStateMachine::setTextFormat(format);
  }

private:
  void writeUtf8(std::string_view text);

  std::string buffer_;
  TTextSetting text_;
  TUtf8Carry carry_{TUtf8Carry::Boundary::Character};
};

} // namespace tessik
