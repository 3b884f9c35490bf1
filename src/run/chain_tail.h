#pragma once

#include "engine/filter.h"

#include <functional>
#include <memory>

namespace tessik {

/// Builds a filter in front of a chain's tail.
using TBeforeTail = std::function<std::unique_ptr<TFilter>(std::unique_ptr<TFilter> tail)>;

/// Puts what `make` builds in front of the last filter of the chain that starts at `head`;
/// nothing when `head` has no filter behind it.
void insertBeforeTail(TFilter& head, const TBeforeTail& make);

} // namespace tessik
