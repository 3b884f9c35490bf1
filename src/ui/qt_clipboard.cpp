/*
 * Moves clipboard text between byte strings and Qt's clipboard. Reading and writing each pass a
 * piece of work to onGuiThread, which runs it at once on this object's own thread or queues it
 * there and waits. putText stores both readable text and the exact bytes, and readText prefers
 * those bytes when present. Both cut the text at its first NUL.
 */
#include "ui/qt_clipboard.h"

#include "engine/utf8.h"
#include "platform/desktop_clipboard.h"
#include "ui/ansi_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QThread>

namespace tessik {

namespace {

// Tessik's own copy of the bytes, beside the text other programs read.
const QString kBytesFormat = QStringLiteral("application/x-tessik-bytes");

bool guiEnding() {
  return !QCoreApplication::instance() || QCoreApplication::closingDown();
}

} // namespace

QString clipboardTextFromBytes(std::string_view bytes) {
  // One invalid byte sends the whole text down the second path: bytes c3 a9 are read as UTF-8, but
  // e9 alone is not valid and is read as Windows-1252; both give é.
  if (utf8::isValid(bytes))
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return fromAnsi(bytes);
}

template <typename Work> void TQtClipboard::onGuiThread(Work&& work) {
  // A blocking queued call to the current thread would wait for itself forever, so work already on
  // the right thread runs directly.
  if (QThread::currentThread() == thread()) {
    if (guiEnding())
      throw TClipboardError("The clipboard is no longer available: the program is ending");
    work();
    return;
  }
  if (guiEnding() ||
      !QMetaObject::invokeMethod(this, std::forward<Work>(work), Qt::BlockingQueuedConnection))
    throw TClipboardError("The clipboard is no longer available: the program is ending");
}

std::string TQtClipboard::readText() {
  std::string text;
  onGuiThread([&text] {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasFormat(kBytesFormat))
      text = data->data(kBytesFormat).toStdString();
    else if (data && data->hasText())
      text = data->text().toUtf8().toStdString();
  });
  text.resize(upToFirstNul(text).size());
  return text;
}

void TQtClipboard::putText(std::string_view text) {
  const std::string_view bytes = upToFirstNul(text);
  onGuiThread([bytes] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Empty text leaves the clipboard holding nothing, as "Clear clipboard" means.
    if (bytes.empty()) {
      clipboard->clear();
      return;
    }
    auto* data = new QMimeData;
    data->setText(clipboardTextFromBytes(bytes));
    data->setData(kBytesFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership of `data`.
    clipboard->setMimeData(data);
  });
}

} // namespace tessik
