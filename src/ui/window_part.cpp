#include "ui/window_part.h"

namespace tessik {

TWindowPart::TWindowPart(TMainWindow& window) : window(window) {}

TWindowPart::~TWindowPart() = default;

TTabPart::TTabPart(TMainWindow& window) : TWindowPart(window) {}

TTabPart::~TTabPart() = default;

} // namespace tessik
