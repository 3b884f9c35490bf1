#include "model/registry.h"

#include "model/component_stream.h"
#include "platform/hex_digit.h"
#include "platform/lock_file.h"
#include "platform/small_files.h"
#include "platform/xdg_places.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

// Stored forms. INI keeps no types of its own, so each value carries its kind as a prefix, as a
// .reg export does; integers and booleans share the 32-bit number kind.
constexpr std::string_view kNumberPrefix = "dword:";
constexpr std::string_view kTextPrefix = "sz:";

// How long a writer waits for another one to finish with the file before it gives up.
constexpr auto kLockPatience = std::chrono::seconds(10);

// Value names match without regard to case, as registry value names do.
std::string storedNameIn(const TIniFile& file, std::string_view name) {
  if (file.value(name))
    return std::string(name);
  for (const std::string& stored : file.keys()) {
    if (sameName(stored, name))
      return stored;
  }
  return std::string(name);
}

// The folder nearest `path` that exists, when it is one we may write in.
bool canBeMade(const std::string& path) {
  std::string folder = path;
  for (;;) {
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
      folder = ".";
    else
      folder.resize(slash == 0 ? 1 : slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
      return S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK) == 0;
    if (errno != ENOENT || folder == "." || folder == "/")
      return false;
  }
}

// Bytes outside printable ASCII, and the characters INI files treat specially, as %XX; the file
// then holds plain ASCII that every INI reader and editor keeps intact.
std::string encodeText(std::string_view text) {
  std::string out(kTextPrefix);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool special = c < 0x20 || c > 0x7E || c == '%' || c == '"' || c == ';' || c == ',' ||
                         c == '=' || c == '\\' || c == '#';
    if (special) {
      out.push_back('%');
      out.push_back(kUpperHexDigits[c >> 4]);
      out.push_back(kUpperHexDigits[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// Undoes encodeText; also takes what a person typed by hand: a '%' not followed by two hex digits
// stands for itself.
std::optional<std::string> decodeText(std::string_view stored) {
  if (!stored.starts_with(kTextPrefix)) {
    return std::nullopt;
  }
  stored.remove_prefix(kTextPrefix.size());
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '%' && i + 2 < stored.size() && hexDigitValue(stored[i + 1]) >= 0 &&
        hexDigitValue(stored[i + 2]) >= 0) {
      out.push_back(
          static_cast<char>(hexDigitValue(stored[i + 1]) * 16 + hexDigitValue(stored[i + 2])));
      i += 2;
    } else {
      out.push_back(stored[i]);
    }
  }
  return out;
}

std::string encodeNumber(std::uint32_t value) {
  std::string out(kNumberPrefix);
  for (int shift = 28; shift >= 0; shift -= 4) {
    out.push_back(kLowerHexDigits[(value >> shift) & 15]);
  }
  return out;
}

std::optional<std::uint32_t> decodeNumber(std::string_view stored) {
  if (!stored.starts_with(kNumberPrefix)) {
    return std::nullopt;
  }
  stored.remove_prefix(kNumberPrefix.size());
  if (stored.empty() || stored.size() > 8) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (char c : stored) {
    const int digit = hexDigitValue(c);
    if (digit < 0) {
      return std::nullopt;
    }
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::optional<std::uint32_t> readNumber(TRegistryKey& key, std::string_view name) {
  std::string stored;
  if (!key.rawValue(name, stored)) {
    return std::nullopt;
  }
  return decodeNumber(stored);
}

} // namespace

TRegistryKey::TRegistryKey() {
  const char* path = std::getenv("TESSIK_SETTINGS");
  fileName_ = path != nullptr && *path != '\0'
                  ? std::string(path)
                  : TXdgPlaces::fromEnvironment().configHome + "/Fenwold/Tessik.ini";
  struct stat info {};
  if (::stat(fileName_.c_str(), &info) != 0) {
    // No file yet: the first write makes it, with the folders it needs.
    writable = errno == ENOENT && canBeMade(fileName_);
    open = writable;
    return;
  }
  // A device or a named pipe is no settings file: reading it could hang, and a save (through a
  // new file renamed over it) would replace it. It is left alone.
  if (!S_ISREG(info.st_mode)) {
    problem_ = S_ISDIR(info.st_mode) ? "is a folder" : "not a regular file";
    return;
  }
  std::string text;
  int error = 0;
  if (!readWholeFile(fileName_, text, error))
    return;
  file_ = TIniFile(std::move(text));
  // A file that cannot be parsed is left alone: writing would replace what it holds. A file
  // that can be read but not written still gives its values.
  if (file_.damaged())
    return;
  open = true;
  writable = ::access(fileName_.c_str(), W_OK) == 0;
}

TRegistryKey::~TRegistryKey() {
  if (writable && !written_.empty())
    save();
}

void TRegistryKey::save() {
  // A link stays a link: the file it names is the one replaced.
  std::string target = fileName_;
  if (char* resolved = ::realpath(fileName_.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  int error = 0;
  const std::size_t slash = target.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(target.substr(0, slash), error))
    return;
  TLockFile lock(target + ".lock");
  if (!lock.lock(kLockPatience))
    return;
  // What the file holds now: another process may have written since this key was opened.
  TIniFile current;
  mode_t mode = 0644;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    std::string text;
    if (!S_ISREG(info.st_mode) || !readWholeFile(target, text, error))
      return;
    current = TIniFile(std::move(text));
    if (current.damaged())
      return;
    mode = info.st_mode & 07777;
  }
  for (const auto& [name, stored] : written_)
    current.setValue(storedNameIn(current, name), stored);
  replaceFile(target, current.text(), mode, error);
}

bool TRegistryKey::isOpen() const {
  return open;
}

std::string TRegistryKey::fileName() const {
  return fileName_;
}

std::string TRegistryKey::storedName(std::string_view name) const {
  return storedNameIn(file_, name);
}

bool TRegistryKey::rawValue(std::string_view name, std::string& out) const {
  if (!open)
    return false;
  const std::optional<TIniValue> value = file_.value(storedName(name));
  if (!value)
    return false;
  // Present but unreadable (a list, another stored type, a character past U+00FF that no byte
  // stands for) comes back empty, which no kind accepts.
  out = value->isText ? value->text : std::string();
  return true;
}

void TRegistryKey::setRawValue(std::string_view name, std::string_view stored) {
  if (!writable)
    return;
  file_.setValue(storedName(name), stored);
  written_.emplace_back(name, stored);
}

std::int32_t readRegInteger(TRegistryKey& key, std::string_view name, std::int32_t defaultValue) {
  const auto stored = readNumber(key, name);
  return stored ? static_cast<std::int32_t>(*stored ^ registryMask) : defaultValue;
}

bool readRegBool(TRegistryKey& key, std::string_view name, bool defaultValue) {
  const auto stored = readNumber(key, name);
  return stored ? *stored != 0 : defaultValue;
}

std::string readRegString(TRegistryKey& key, std::string_view name, std::string_view defaultValue) {
  std::string stored;
  if (key.rawValue(name, stored)) {
    if (auto text = decodeText(stored)) {
      return *text;
    }
  }
  return std::string(defaultValue);
}

void writeRegInteger(TRegistryKey& key, std::string_view name, std::int32_t value) {
  key.setRawValue(name, encodeNumber(static_cast<std::uint32_t>(value) ^ registryMask));
}

void writeRegBool(TRegistryKey& key, std::string_view name, bool value) {
  key.setRawValue(name, encodeNumber(value ? 1 : 0));
}

void writeRegString(TRegistryKey& key, std::string_view name, std::string_view value) {
  key.setRawValue(name, encodeText(value));
}

} // namespace tessik
