#include "ui/clipboard_viewer.h"

#include "platform/clipboard.h"
#include "platform/desktop_clipboard.h"
#include "ui/ansi_text.h"
#include "ui/dialogs.h"
#include "ui/qt_clipboard.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace tessik {

namespace {

// What a read hands from the worker to the window: the bytes, or a problem text when it failed.
struct TClipboardRead {
  std::string bytes;
  QString problem;
};

} // namespace

TClipboardViewer::TClipboardViewer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ClipboardViewer"));
  setWindowTitle(QStringLiteral("Clipboard viewer"));
  setModal(false);
  text = new QPlainTextEdit(this);
  text->setObjectName(QStringLiteral("clipboardText"));
  text->setAccessibleName(QStringLiteral("Clipboard contents"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  state = new QLabel(this);
  state->setObjectName(QStringLiteral("clipboardState"));
  refreshButton = new QPushButton(QStringLiteral("&Refresh"), this);
  refreshButton->setObjectName(QStringLiteral("refreshButton"));
  closeButton = new QPushButton(QStringLiteral("&Close"), this);
  closeButton->setObjectName(QStringLiteral("closeButton"));
  closeButton->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(state, 1);
  buttons->addWidget(refreshButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text, 1);
  layout->addLayout(buttons);
  resize(560, 380);

  connect(refreshButton, &QPushButton::clicked, this, &TClipboardViewer::refresh);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
  // Where the platform reports changes (X11 and Wayland do; some sessions only for this
  // program's own copies), the viewer follows them.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    if (isVisible()) {
      refresh();
    }
  });
}

void TClipboardViewer::refresh() {
  // However many requests arrive during a read, the flag leads to just one more read after it.
  if (readsRunning > 0) {
    readAgain = true;
    return;
  }
  ++readsRunning;
  state->setText(QStringLiteral("Reading the clipboard..."));
  // The worker and the finished handler share ownership, so the worker can still write its result
  // when the viewer has been destroyed meanwhile.
  auto result = std::make_shared<TClipboardRead>();
  QThread* thread = QThread::create([result] {
    try {
      result->bytes = systemClipboard().readText();
    } catch (const TClipboardError& error) {
      result->problem = QString::fromLocal8Bit(error.what());
    }
  });
  // With the viewer as context, the handler runs in the viewer's thread, where widgets may be
  // touched, and is dropped if the viewer is gone.
  connect(thread, &QThread::finished, this, [this, result] {
    --readsRunning;
    showRead(result->bytes, result->problem);
    // The flag is cleared before the new read, or every read would start another.
    if (readAgain) {
      readAgain = false;
      refresh();
    }
  });
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

void TClipboardViewer::showRead(const std::string& bytes, const QString& problem) {
  // After a failed read the bytes are empty, so old text does not stay beside the problem.
  text->setPlainText(clipboardTextFromBytes(bytes));
  if (!problem.isEmpty()) {
    state->setText(problem);
  } else if (bytes.empty()) {
    state->setText(QStringLiteral("The clipboard holds no text"));
  } else {
    state->setText(bytes.size() == 1 ? QStringLiteral("1 byte")
                                     : QStringLiteral("%1 bytes").arg(bytes.size()));
  }
}

QString TClipboardViewer::shownText() const {
  return text->toPlainText();
}

QString TClipboardViewer::stateText() const {
  return state->text();
}

void TClipboardViewer::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  giveKeyboardToOwner(*this);
}

} // namespace tessik
