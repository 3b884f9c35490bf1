#pragma once

#include "engine/char_classes.h"
#include "engine/process_lines.h"
#include "engine/state_machine.h"

#include <string>
#include <string_view>

namespace tessik {

/// Writes every e-mail address found in the text, one per line with the text mode's line break
/// (CR LF in Windows text); everything else is dropped. An address is what RFC 5322 allows: a
/// local part of atoms (letters, digits and "!#$%&'*+-/=?^_`{|}~") joined by single full stops,
/// starting with a word character, the at sign and a domain of at least two labels (letters,
/// digits and inner hyphens) joined by full stops. It ends where these characters end: a final
/// full stop, a "?" after a mail link's address or a "!" after a sentence is not part of it, nor
/// is a "mailto:" in front. It is written once a character follows it.
///
/// Holds across chunks: the run of address characters being read, at most 4096 bytes: a longer
/// run is read to its end and dropped. beginFile abandons it; an address that runs to the very
/// end of the input is not written.
class TExtractEmails : public TGenericStateMachine {
public:
  explicit TExtractEmails(std::unique_ptr<TFilter> next, TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override {
    text_.follow(format);
    TGenericStateMachine::setTextFormat(format);
  }

private:
  bool inRun(unsigned char c, const CharSet& word) const;
  std::size_t domainEnd(std::size_t at) const;
  void writeAddresses(const CharSet& word);

  TTextSetting text_;
  CharSet atext_{};
  CharSet hostChars_{};
  std::string run_;
  bool tooLong_ = false;
  std::string output_;
};

/// Writes every web, ftp, gopher, mail and news address found in the text, one per line with
/// the text mode's line break (CR LF in Windows text), its scheme in lower case; everything else is
/// dropped. An address runs from its scheme to the next space, tab, line break, quotation mark,
/// apostrophe, "<", ">", "[" or "]".
///
/// Holds across chunks: the scheme being matched or the address being read (in `state`), at most
/// 16384 bytes: a longer candidate is read to its end and dropped. beginFile abandons it; an
/// address that runs to the very end of the input is not written.
class TExtractURLs : public TGenericStateMachine {
public:
  explicit TExtractURLs(std::unique_ptr<TFilter> next, TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  void setTextFormat(const TTextFormat& format) override {
    text_.follow(format);
    TGenericStateMachine::setTextFormat(format);
  }

private:
  TTextSetting text_;
  CharSet terminators_{};
  std::string address_;
  std::string_view expected_;
  bool tooLong_ = false;
  std::string output_;
};

/// Drops the header block of each mail message and keeps the bodies: lines up to and including
/// the first empty line are dropped, a line holding only "." ends the message and starts the
/// next header block.
///
/// Holds across chunks: the partial line and whether it is in a body. openOutput starts each
/// input in a header block.
class TRemoveEmailHeaders : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

  void openOutput(std::string_view name) override;

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  bool inBody_ = false;
};

} // namespace tessik
