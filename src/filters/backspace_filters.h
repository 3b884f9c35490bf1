#pragma once

#include "engine/filter.h"

#include <string>
#include <string_view>

namespace tessik {

/// Every backspace byte (8) is dropped. Holds nothing across chunks.
class TRemoveBackspaces : public TFilter {
public:
  using TFilter::TFilter;

  bool write(std::string_view chunk) override;

private:
  std::string output_;
};

/// Each backspace erases the byte before it, as far as that byte is still held: at most the last
/// 100 bytes are kept back in `pending` (line ends too; 91 to 100 once more have arrived), older
/// text is written and stays. A backspace with nothing held is dropped. beginFile empties
/// `pending`; endOfFile writes it.
///
/// Also the base of the filters that hold back a piece of the current line (word wrap, spaces to
/// tabs): they share its per-input reset and its final flush.
class TResolveBackspaces : public TFilter {
public:
  using TFilter::TFilter;

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

protected:
  std::string pending;
  std::string output_;
};

/// Resolve backspaces that, in UTF-8 text, erases the whole character before each backspace
/// (as far as it is held); the design's in Windows text.
class TUtf8ResolveBackspaces : public TResolveBackspaces {
public:
  TUtf8ResolveBackspaces(std::unique_ptr<TFilter> next, TTextMode mode)
      : TResolveBackspaces(std::move(next)), text_(mode) {}

  bool write(std::string_view chunk) override;
  void setTextFormat(const TTextFormat& format) override;

private:
  TTextSetting text_;
};

} // namespace tessik
