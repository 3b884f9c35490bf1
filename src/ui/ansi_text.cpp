#include "ui/ansi_text.h"

#include "platform/windows_1252.h"

#include <QList>

namespace tessik {

QString fromAnsi(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[i] = QChar(windows1252Character(static_cast<unsigned char>(bytes[i])));
  }
  return text;
}

std::string toAnsi(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (char32_t c : text.toUcs4()) {
    bytes += static_cast<char>(windows1252Byte(c).value_or('?'));
  }
  return bytes;
}

} // namespace tessik
