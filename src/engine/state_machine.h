#pragma once

#include "engine/filter.h"

#include <cstdint>

namespace tessik {

/// A filter with one small integer state that survives chunk boundaries; 0 at each input's start.
class TGenericStateMachine : public TFilter {
public:
  using TFilter::TFilter;

  void beginFile() override;

protected:
  std::int32_t state = 0;
};

} // namespace tessik
