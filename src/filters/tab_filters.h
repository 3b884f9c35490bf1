#pragma once

#include "engine/state_machine.h"
#include "filters/backspace_filters.h"

#include <string>
#include <string_view>

namespace tessik {

/// Each tab becomes the spaces up to the next multiple of `tabWidth` columns; CR and LF start a
/// new line at column 0. `state` keeps the column (only its place within a tab stop matters)
/// across chunks; beginFile resets it.
class TTabsToSpaces : public TGenericStateMachine {
public:
  TTabsToSpaces(std::unique_ptr<TFilter> next, std::int32_t tabWidth);

  bool write(std::string_view chunk) override;

private:
  std::int32_t tabWidth_;
  std::string output_;
};

/// Each line is cut into blocks of `tabWidth` bytes from its start; the spaces that end a full
/// block become one tab. An unfinished block at a line end stays as it is; a tab in the text
/// counts as one column. Holds the unfinished block in `pending` across chunks; beginFile empties
/// it and endOfFile writes it.
class TSpacesToTabs : public TResolveBackspaces {
public:
  TSpacesToTabs(std::unique_ptr<TFilter> next, std::int32_t tabWidth);

  bool write(std::string_view chunk) override;

private:
  std::size_t tabWidth_;
};

} // namespace tessik
