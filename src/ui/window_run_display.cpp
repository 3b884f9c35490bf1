/*
 * Shows a run's progress through a status line callback and its questions through the dialogs,
 * while errors are collected until runFinished shows them in one message. File system bytes are
 * decoded to QString on the way.
 */
#include "ui/window_run_display.h"

#include "engine/progress_sink.h"
#include "ui/ansi_text.h"
#include "ui/dialogs.h"

#include <QFile>

namespace tessik {

TWindowRunDisplay::TWindowRunDisplay(TDialogs& dialogs,
                                     std::function<void(const QString&)> statusLine)
    : dialogs(dialogs), statusLine(std::move(statusLine)) {}

void TWindowRunDisplay::showStatus(const std::string& text) {
  statusLine(QFile::decodeName(QByteArray::fromStdString(text)));
}

void TWindowRunDisplay::showFile(const std::string& file, std::int32_t taskPercent) {
  statusLine(QStringLiteral("%1 (%2%)")
                 .arg(QFile::decodeName(QByteArray::fromStdString(file)))
                 .arg(taskPercent));
}

std::int16_t TWindowRunDisplay::askQuestion(const std::string& question) {
  switch (dialogs.ask(QFile::decodeName(QByteArray::fromStdString(question)),
                      TQuestionIcon::Confirmation)) {
  case TAnswer::Yes:
    return kAnswerYes;
  case TAnswer::No:
    return kAnswerNo;
  // An answer other than Yes or No counts as Cancel.
  default:
    return kAnswerCancel;
  }
}

void TWindowRunDisplay::addErrorLine(std::string_view text) {
  // Lines past the limit are dropped before any conversion, so a run with many errors keeps a
  // bounded list.
  if (errors.size() < kErrorListLimit) {
    errors << QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  }
}

// The base class finishes first; the dialog comes after it, and only when an error was listed.
void TWindowRunDisplay::runFinished() {
  TRunDisplay::runFinished();
  if (!errors.isEmpty()) {
    dialogs.showError(errors.join(QLatin1Char('\n')));
  }
}

} // namespace tessik
