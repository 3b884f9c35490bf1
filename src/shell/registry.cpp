#include "shell/registry.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>
#include <cstdlib>
#include <optional>

namespace tessik {

namespace {

// Stored forms. INI keeps no types of its own, so each value carries its kind as a prefix, as a
// .reg export does; integers and booleans share the 32-bit number kind.
constexpr std::string_view kNumberPrefix = "dword:";
constexpr std::string_view kTextPrefix = "sz:";

QString keyName(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Bytes outside printable ASCII, and the characters INI files treat specially, as %XX; the file
// then holds plain ASCII that every INI reader and editor keeps intact.
std::string encodeText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(kTextPrefix);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool special = c < 0x20 || c > 0x7E || c == '%' || c == '"' || c == ';' || c == ',' ||
                         c == '=' || c == '\\' || c == '#';
    if (special) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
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
    if (stored[i] == '%' && i + 2 < stored.size() && hexDigit(stored[i + 1]) >= 0 &&
        hexDigit(stored[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexDigit(stored[i + 1]) * 16 + hexDigit(stored[i + 2])));
      i += 2;
    } else {
      out.push_back(stored[i]);
    }
  }
  return out;
}

std::string encodeNumber(std::uint32_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(kNumberPrefix);
  for (int shift = 28; shift >= 0; shift -= 4) {
    out.push_back(kHex[(value >> shift) & 15]);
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
    const int digit = hexDigit(c);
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

// Each key is a fresh QSettings, which re-reads the file whenever its size or time stamp changed
// since this process last saw it, and locks it while writing.
TRegistryKey::TRegistryKey() {
  const char* path = std::getenv("TESSIK_SETTINGS");
  QString name;
  if (path != nullptr && *path != '\0') {
    name = QString::fromLocal8Bit(path);
  } else {
    // Where QSettings keeps a user-scope INI file of this organisation and application.
    name = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Fenwold/Tessik.ini");
  }
  fileName_ = name.toLocal8Bit().toStdString();
  // A device or a named pipe is no settings file: reading it could hang, and a save (through a
  // new file renamed over it) would replace it. It is left alone.
  const QFileInfo target(name);
  if (target.exists() && !target.isFile()) {
    problem_ = target.isDir() ? "is a folder" : "not a regular file";
    return;
  }
  settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
  // A file that cannot be read or parsed is left alone: writing would replace what it holds. A
  // file that can be read but not written still gives its values.
  writable = settings->status() == QSettings::NoError && settings->isWritable();
  open = writable ||
         (settings->status() == QSettings::NoError && QFileInfo(settings->fileName()).isReadable());
}

TRegistryKey::~TRegistryKey() {
  if (writable) {
    settings->sync();
  }
}

bool TRegistryKey::isOpen() const {
  return open;
}

std::string TRegistryKey::fileName() const {
  return fileName_;
}

QString TRegistryKey::storedName(std::string_view name) const {
  // Value names match without regard to case, as registry value names do.
  const QString wanted = keyName(name);
  if (settings->contains(wanted)) {
    return wanted;
  }
  const QStringList names = settings->childKeys();
  for (const QString& stored : names) {
    if (stored.compare(wanted, Qt::CaseInsensitive) == 0) {
      return stored;
    }
  }
  return wanted;
}

bool TRegistryKey::rawValue(std::string_view name, std::string& out) const {
  if (!open) {
    return false;
  }
  const QVariant value = settings->value(storedName(name));
  if (!value.isValid()) {
    return false;
  }
  // Present but unreadable (a list, another stored type, a character past U+00FF that no byte
  // stands for) comes back empty, which no kind accepts.
  out.clear();
  if (value.typeId() != QMetaType::QString) {
    return true;
  }
  const QString text = value.toString();
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar ch : text) {
    if (ch.unicode() > 0xFF) {
      out.clear();
      return true;
    }
    out.push_back(static_cast<char>(ch.unicode()));
  }
  return true;
}

void TRegistryKey::setRawValue(std::string_view name, std::string_view stored) {
  if (!writable) {
    return;
  }
  settings->setValue(storedName(name),
                     QString::fromLatin1(stored.data(), static_cast<qsizetype>(stored.size())));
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
