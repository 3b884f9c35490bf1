#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tessik {

/// One remembered value by name: an integer, a boolean or a text (any bytes).
struct TSettingsValue {
  std::string_view name;
  std::variant<bool, std::int32_t, std::string> value;
};

/// Where entries remember the values last committed from their pages, so that the next new entry
/// of their kind starts from them. The program hands one to the document and to the code that
/// makes new entries; the window and the command line use the settings file (shell), tests may
/// use `TMemorySettingsStore`. Each call is one batch: a store backed by a file opens it once
/// per call.
class TSettingsStore {
public:
  virtual ~TSettingsStore() = default;

  /// Replaces each value with the stored one of that name and kind; a value that is missing or
  /// stored as another kind keeps what it holds. False when the store cannot be read at all.
  virtual bool read(std::span<TSettingsValue> values) = 0;
  /// Stores the values together; nothing is stored, and nothing said, when the store cannot be
  /// written.
  virtual void write(std::span<const TSettingsValue> values) = 0;
};

/// A store held in memory for the life of the object: for tests and for runs that must leave the
/// settings file alone. Names are matched exactly.
class TMemorySettingsStore : public TSettingsStore {
public:
  bool read(std::span<TSettingsValue> values) override;
  void write(std::span<const TSettingsValue> values) override;

  std::map<std::string, std::variant<bool, std::int32_t, std::string>, std::less<>> values;
};

} // namespace tessik
