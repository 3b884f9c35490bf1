#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tessik {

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
  box.setText(QStringLiteral("Tessik v4.3"));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

} // namespace tessik
