/*
 * Changes letter case by table lookup, one byte in and one byte out, so text keeps its length. The
 * append and whole-string forms all end in one translation loop fed by the code page's upper or
 * lower table. The selected page is a shared atomic pointer, and null stands for Windows-1252.
 */
#include "platform/code_page.h"

#include <atomic>

namespace tessik {

namespace {

class TWindows1252CodePage final : public TCodePage {
public:
  TWindows1252CodePage() {
    // Both tables start as identity, so bytes that no pair touches, such as digits and 0xDF, map
    // to themselves.
    for (int c = 0; c < 256; ++c)
      upper_[c] = lower_[c] = static_cast<unsigned char>(c);
    // One slot is written in each table: pair(0x8A, 0x9A) sets upper_[0x9A] to 0x8A and
    // lower_[0x8A] to 0x9A.
    auto pair = [this](int upper, int lower) {
      upper_[lower] = static_cast<unsigned char>(upper);
      lower_[upper] = static_cast<unsigned char>(lower);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
      pair(c, c + 32);
    pair(0x8A, 0x9A); // S caron
    pair(0x8C, 0x9C); // OE ligature
    pair(0x8E, 0x9E); // Z caron
    pair(0x9F, 0xFF); // Y diaeresis
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) // the multiplication sign, whose slot below is the division sign
        pair(c, c + 32);
  }

  std::string_view name() const override { return "Windows-1252"; }
  const ByteTable& upperTable() const override { return upper_; }
  const ByteTable& lowerTable() const override { return lower_; }

private:
  ByteTable upper_;
  ByteTable lower_;
};

std::atomic<const TCodePage*> currentCodePage{nullptr};

} // namespace

void appendTranslated(const ByteTable& table, std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  // Resizing may move the buffer, so text must not be a view into out.
  out.resize(start + text.size());
  char* dest = out.data() + start;
  // Without the unsigned cast, bytes from 0x80 up would be negative indexes where char is signed.
  for (std::size_t i = 0; i < text.size(); ++i)
    dest[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
}

void TCodePage::appendUpper(std::string_view text, std::string& out) const {
  appendTranslated(upperTable(), text, out);
}

void TCodePage::appendLower(std::string_view text, std::string& out) const {
  appendTranslated(lowerTable(), text, out);
}

std::string TCodePage::upperCase(std::string_view text) const {
  std::string out;
  appendUpper(text, out);
  return out;
}

std::string TCodePage::lowerCase(std::string_view text) const {
  std::string out;
  appendLower(text, out);
  return out;
}

const TCodePage& windows1252CodePage() {
  static const TWindows1252CodePage codePage;
  return codePage;
}

const TCodePage& ansiCodePage() {
  const TCodePage* codePage = currentCodePage.load(std::memory_order_acquire);
  return codePage ? *codePage : windows1252CodePage();
}

void setAnsiCodePage(const TCodePage& codePage) {
  // Pairs with the acquire load in ansiCodePage, so a thread that sees the pointer also sees the
  // finished tables.
  currentCodePage.store(&codePage, std::memory_order_release);
}

} // namespace tessik
