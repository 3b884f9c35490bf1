#pragma once

#include "platform/ini_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessik {

/// XOR mask applied to every integer written to or read from the settings store.
inline constexpr std::uint32_t registryMask = 0x5A3C96E1u;

/// The settings store, opened for a few reads or writes and closed when destroyed. Backed by an INI
/// file in the per-user XDG config folder (where QSettings keeps the file of organisation
/// "Fenwold" and application "Tessik"), or the file named by TESSIK_SETTINGS. The file is read
/// when the key opens; what was written goes to it when the key closes, under the file's lock,
/// into what the file holds by then (so values another process stored meanwhile stay), through a
/// new file renamed over it. Nothing is cached.
///
/// Every value keeps its kind in the file: integers and booleans as "dword:" and eight hex digits,
/// texts as "sz:" and the bytes, those outside printable ASCII and the ones INI files treat
/// specially (% " ; , = \ #) written as %XX. A value of another kind, or one that cannot be
/// parsed, reads as the caller's default.
class TRegistryKey {
public:
  TRegistryKey(); // opens (creates when missing)
  ~TRegistryKey();
  TRegistryKey(const TRegistryKey&) = delete;
  TRegistryKey& operator=(const TRegistryKey&) = delete;

  /// False when the store cannot be read (an unreadable or damaged file, or no file and a folder
  /// where none can be created); reads then give their defaults. Writes are skipped silently
  /// whenever the file cannot be written.
  bool isOpen() const;

  /// The file behind the store.
  std::string fileName() const;
  /// Why the store's file is refused ("not a regular file": a device or a named pipe, which is
  /// neither read nor replaced); empty otherwise.
  const std::string& problem() const { return problem_; }

  /// The stored form of a value, for the read and write helpers: false when absent; an empty form
  /// when present but unreadable.
  bool rawValue(std::string_view name, std::string& out) const;
  void setRawValue(std::string_view name, std::string_view stored);

private:
  /// The name `name` is stored under: itself, else the first stored name that differs in case
  /// alone.
  std::string storedName(std::string_view name) const;
  void save();

  TIniFile file_;
  bool open = false;
  bool writable = false;
  std::string fileName_;
  std::string problem_;
  /// What was written, in order, for the file as it is when the key closes.
  std::vector<std::pair<std::string, std::string>> written_;
};

std::int32_t readRegInteger(TRegistryKey& key, std::string_view name, std::int32_t defaultValue);
bool readRegBool(TRegistryKey& key, std::string_view name, bool defaultValue);
std::string readRegString(TRegistryKey& key, std::string_view name, std::string_view defaultValue);
void writeRegInteger(TRegistryKey& key, std::string_view name, std::int32_t value);
void writeRegBool(TRegistryKey& key, std::string_view name, bool value);
void writeRegString(TRegistryKey& key, std::string_view name, std::string_view value);

} // namespace tessik
