/*
 * Keeps remembered values in a map by name, the last write winning.
 */
#include "model/settings_store.h"

namespace tessik {

bool TMemorySettingsStore::read(std::span<TSettingsValue> wanted) {
  for (TSettingsValue& v : wanted) {
    const auto found = values.find(v.name);
    // index() tells the kind held, so a stored integer is not copied over a wanted boolean.
    if (found != values.end() && found->second.index() == v.value.index()) {
      v.value = found->second;
    }
  }
  return true;
}

void TMemorySettingsStore::write(std::span<const TSettingsValue> given) {
  for (const TSettingsValue& v : given) {
    values.insert_or_assign(std::string(v.name), v.value);
  }
}

} // namespace tessik
