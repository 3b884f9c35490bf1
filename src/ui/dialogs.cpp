#include "ui/dialogs.h"

#include "arguments/program_version.h"
#include "engine/progress_sink.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace tessik {

std::int16_t answerCode(TAnswer answer) {
  switch (answer) {
  case TAnswer::Yes:
    return kAnswerYes;
  case TAnswer::No:
    return kAnswerNo;
  default:
    return kAnswerCancel;
  }
}

TAnswer TQtDialogs::ask(const QString& text, TQuestionIcon icon) {
  QMessageBox box(icon == TQuestionIcon::Warning ? QMessageBox::Warning : QMessageBox::Question,
                  QStringLiteral("Tessik"), text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Yes);
  switch (box.exec()) {
  case QMessageBox::Yes:
    return TAnswer::Yes;
  case QMessageBox::No:
    return TAnswer::No;
  default:
    return TAnswer::Cancel;
  }
}

void TQtDialogs::showError(const QString& text) {
  QMessageBox::critical(parent, QStringLiteral("Tessik"), text);
}

void TQtDialogs::showMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tessik"), text, QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> TQtDialogs::chooseFolder(const QString& caption, const QString& start) {
  QString folder = QFileDialog::getExistingDirectory(parent, caption, start);
  if (folder.isEmpty()) {
    return std::nullopt;
  }
  return folder;
}

std::optional<QString> TQtDialogs::chooseFile(const QString& title, const QString& filter) {
  QString file = QFileDialog::getOpenFileName(parent, title, QString(), filter);
  if (file.isEmpty()) {
    return std::nullopt;
  }
  return file;
}

std::optional<QString> TQtDialogs::chooseSaveFile(const QString& title, const QString& filter,
                                                  const QString& start, const QString& suffix) {
  QFileDialog dialog(parent, title, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().front();
}

void TQtDialogs::showAbout() {
  QMessageBox box(parent);
  box.setWindowTitle(QStringLiteral("About Tessik"));
  box.setIconPixmap(QApplication::windowIcon().pixmap(48, 48));
  box.setText(QString::fromStdString(aboutLine()));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

QStringList TQtDialogs::chooseFiles(const QString& title, const QString& filter) {
  return QFileDialog::getOpenFileNames(parent, title, QString(), filter);
}

std::optional<QString> TQtDialogs::chooseSaveFile(const QString& title, const QString& filter,
                                                  const QString& start) {
  QFileDialog dialog(parent, title, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The extension of the chosen filter is added to a name typed without one; the filter of the
  // name the dialog starts with is chosen first.
  const auto suffixOf = [](const QString& nameFilter) {
    const qsizetype star = nameFilter.indexOf(QLatin1String("*."));
    return star < 0 ? QString()
                    : nameFilter.mid(star + 2).section(QLatin1Char(')'), 0, 0).section(' ', 0, 0);
  };
  for (const QString& nameFilter : filter.split(QStringLiteral(";;"))) {
    const QString suffix = suffixOf(nameFilter);
    if (!suffix.isEmpty() && start.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive)) {
      dialog.selectNameFilter(nameFilter);
    }
  }
  dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, &suffixOf](const QString& nameFilter) {
                     dialog.setDefaultSuffix(suffixOf(nameFilter));
                   });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().front();
}

bool TQtDialogs::choosePrinter(QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  // Copies and page ranges are not used.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

void TQtDialogs::pageSetup(QPrinter& printer) {
  QPageSetupDialog dialog(&printer, parent);
  dialog.exec();
}

} // namespace tessik
