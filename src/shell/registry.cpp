#include "shell/registry.h"

#include <QSettings>

namespace tessik {

TRegistryKey::TRegistryKey() = default;
TRegistryKey::~TRegistryKey() = default;
bool TRegistryKey::isOpen() const {
  return open;
}
std::string TRegistryKey::fileName() const {
  return {};
}
bool TRegistryKey::rawValue(std::string_view, std::string&) const {
  return false;
}
void TRegistryKey::setRawValue(std::string_view, std::string_view) {}

std::int32_t readRegInteger(TRegistryKey&, std::string_view, std::int32_t defaultValue) {
  return defaultValue;
}
bool readRegBool(TRegistryKey&, std::string_view, bool defaultValue) {
  return defaultValue;
}
std::string readRegString(TRegistryKey&, std::string_view, std::string_view defaultValue) {
  return std::string(defaultValue);
}
void writeRegInteger(TRegistryKey&, std::string_view, std::int32_t) {}
void writeRegBool(TRegistryKey&, std::string_view, bool) {}
void writeRegString(TRegistryKey&, std::string_view, std::string_view) {}
std::string defaultNewBaseDir() {
  return "/tmp/";
}

} // namespace tessik
