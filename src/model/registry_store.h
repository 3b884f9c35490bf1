#pragma once

#include "model/settings_store.h"

namespace tessik {

/// The entries' remembered values in the program's settings file (`TRegistryKey`: the INI file
/// under the XDG config folder, or the one TESSIK_SETTINGS names). Each read or write opens the
/// file once, so values another process stored in between are seen; nothing is cached. Integers
/// are stored masked, booleans as 0 or 1, texts as they are; names match without regard to case.
class TRegistryStore : public TSettingsStore {
public:
  bool read(std::span<TSettingsValue> values) override;
  void write(std::span<const TSettingsValue> values) override;
};

} // namespace tessik
