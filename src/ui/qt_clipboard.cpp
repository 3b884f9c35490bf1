#include "ui/qt_clipboard.h"

#include "platform/desktop_clipboard.h"
#include "ui/ansi_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QThread>

namespace tessik {

namespace {

bool guiEnding() {
  return !QCoreApplication::instance() || QCoreApplication::closingDown();
}

} // namespace

template <typename Work> void TQtClipboard::onGuiThread(Work&& work) {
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
    if (data && data->hasText())
      text = toAnsi(data->text());
  });
  text.resize(upToFirstNul(text).size());
  return text;
}

void TQtClipboard::putText(std::string_view text) {
  const QString shown = fromAnsi(upToFirstNul(text));
  onGuiThread([&shown] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Empty text leaves the clipboard holding nothing, as "Clear clipboard" means.
    if (shown.isEmpty())
      clipboard->clear();
    else
      clipboard->setText(shown);
  });
}

} // namespace tessik
