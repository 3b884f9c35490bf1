#pragma once

#include "engine/filter.h"
#include "engine/text_format.h"
#include "engine/utf8_carry.h"

#include <string>
#include <string_view>
#include <utility>

namespace tessik {

/// A design filter that also converts UTF-8 text. In Windows-1252 text every call goes to the
/// design filter `Design` unchanged (at its speed); in UTF-8 text the chunks are cut at whole
/// characters (or words, by `boundary`) and given to convertUtf8. The mode is fixed at
/// construction; "Detect per file" follows setTextFormat for each input. beginFile drops what
/// the carry holds.
template <class Design> class TTextModeFilter : public Design {
public:
  template <class... Args>
  TTextModeFilter(std::unique_ptr<TFilter> next, TTextMode mode, TUtf8Carry::Boundary boundary,
                  Args&&... args)
      : Design(std::move(next), std::forward<Args>(args)...), text_(mode), carry_(boundary) {}

  bool write(std::string_view chunk) override {
    if (!text_.utf8())
      return Design::write(chunk);
    const std::string_view ready = carry_.take(chunk);
    utf8Output_.clear();
    convertUtf8(ready, utf8Output_);
    return this->writeNext(utf8Output_);
  }

  bool endOfFile(bool interrupted) override {
    if (text_.utf8()) {
      const std::string_view rest = carry_.rest();
      utf8Output_.clear();
      convertUtf8(rest, utf8Output_);
      finishUtf8(utf8Output_);
      if (!utf8Output_.empty())
        this->writeNext(utf8Output_);
    }
    return Design::endOfFile(interrupted);
  }

  void beginFile() override {
    carry_.clear();
    Design::beginFile();
  }

  void setTextFormat(const TTextFormat& format) override {
    text_.follow(format);
    Design::setTextFormat(format);
  }

protected:
  /// Appends the conversion of whole UTF-8 characters to `out`.
  virtual void convertUtf8(std::string_view text, std::string& out) = 0;
  /// Appends what the filter still holds at the end of a UTF-8 input.
  virtual void finishUtf8(std::string& /*out*/) {}

  TTextSetting text_;

private:
  TUtf8Carry carry_;
  std::string utf8Output_;
};

} // namespace tessik
