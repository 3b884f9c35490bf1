#include "model/registry_store.h"

#include "model/registry.h"

namespace tessik {

namespace {

struct ReadInto {
  TRegistryKey& key;
  std::string_view name;

  void operator()(bool& v) const { v = readRegBool(key, name, v); }
  void operator()(std::int32_t& v) const { v = readRegInteger(key, name, v); }
  void operator()(std::string& v) const { v = readRegString(key, name, v); }
};

struct WriteFrom {
  TRegistryKey& key;
  std::string_view name;

  void operator()(bool v) const { writeRegBool(key, name, v); }
  void operator()(std::int32_t v) const { writeRegInteger(key, name, v); }
  void operator()(const std::string& v) const { writeRegString(key, name, v); }
};

} // namespace

bool TRegistryStore::read(std::span<TSettingsValue> values) {
  TRegistryKey key;
  if (!key.isOpen()) {
    return false;
  }
  for (TSettingsValue& v : values) {
    std::visit(ReadInto{key, v.name}, v.value);
  }
  return true;
}

void TRegistryStore::write(std::span<const TSettingsValue> values) {
  TRegistryKey key;
  if (!key.isOpen()) {
    return;
  }
  for (const TSettingsValue& v : values) {
    std::visit(WriteFrom{key, v.name}, v.value);
  }
}

} // namespace tessik
