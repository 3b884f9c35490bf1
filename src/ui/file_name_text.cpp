#include "ui/file_name_text.h"

#include <QFile>

namespace tessik {

QString fromFileName(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toFileName(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

} // namespace tessik
