#include "ui/dialogs.h"

#include "arguments/program_version.h"
#include "engine/progress_sink.h"
#include "ui/page_setup_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>

namespace tessik {

namespace {

/// Gives the keyboard back to the window and the control that had it before a dialog, once the
/// dialog has closed, also on a desktop whose window manager does not.
class TFocusReturn {
public:
  explicit TFocusReturn(QWidget* parent)
      : window(parent ? parent->window() : nullptr), control(QApplication::focusWidget()) {}
  ~TFocusReturn() {
    if (window && window->isVisible()) {
      window->activateWindow();
      if (control && control->window() == window) {
        control->setFocus(Qt::OtherFocusReason);
      }
    }
  }
  TFocusReturn(const TFocusReturn&) = delete;
  TFocusReturn& operator=(const TFocusReturn&) = delete;

private:
  QPointer<QWidget> window;
  QPointer<QWidget> control;
};

// The file or folder the user chose in `dialog`; none when it was cancelled.
std::optional<QString> firstChosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().front();
}

} // namespace

void giveKeyboardToOwner(QWidget& closing) {
  if (QWidget* owner = closing.parentWidget(); owner && owner->window()->isVisible()) {
    owner->window()->activateWindow();
  }
}

void nameFileDialogParts(QWidget& fileDialog) {
  for (QSplitter* splitter : fileDialog.findChildren<QSplitter*>()) {
    splitter->setAccessibleName(QStringLiteral("Places and files"));
  }
  for (QFrame* frame : fileDialog.findChildren<QFrame*>(QStringLiteral("frame"))) {
    frame->setAccessibleName(QStringLiteral("Files"));
  }
}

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
  const TFocusReturn focusBack(parent);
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
  const TFocusReturn focusBack(parent);
  QMessageBox::critical(parent, QStringLiteral("Tessik"), text);
}

void TQtDialogs::showMessage(const QString& text) {
  const TFocusReturn focusBack(parent);
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tessik"), text, QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> TQtDialogs::chooseFolder(const QString& caption, const QString& start) {
  const TFocusReturn focusBack(parent);
  QFileDialog dialog(parent, caption, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  nameFileDialogParts(dialog);
  return firstChosen(dialog);
}

std::optional<QString> TQtDialogs::chooseFile(const QString& title, const QString& filter) {
  const TFocusReturn focusBack(parent);
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  nameFileDialogParts(dialog);
  return firstChosen(dialog);
}

std::optional<QString> TQtDialogs::chooseSaveFile(const QString& title, const QString& filter,
                                                  const QString& start, const QString& suffix) {
  const TFocusReturn focusBack(parent);
  QFileDialog dialog(parent, title, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  nameFileDialogParts(dialog);
  return firstChosen(dialog);
}

void TQtDialogs::showAbout() {
  const TFocusReturn focusBack(parent);
  QMessageBox box(parent);
  box.setWindowTitle(QStringLiteral("About Tessik"));
  box.setIconPixmap(QApplication::windowIcon().pixmap(48, 48));
  box.setText(QString::fromStdString(aboutLine()));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

QStringList TQtDialogs::chooseFiles(const QString& title, const QString& filter) {
  const TFocusReturn focusBack(parent);
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  nameFileDialogParts(dialog);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

std::optional<QString> TQtDialogs::chooseSaveFile(const QString& title, const QString& filter,
                                                  const QString& start) {
  const TFocusReturn focusBack(parent);
  QFileDialog dialog(parent, title, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  nameFileDialogParts(dialog);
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
  return firstChosen(dialog);
}

bool TQtDialogs::choosePrinter(QPrinter& printer) {
  const TFocusReturn focusBack(parent);
  QPrintDialog dialog(&printer, parent);
  // Copies and page ranges are not used.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

void TQtDialogs::pageSetup(QPrinter& printer) {
  const TFocusReturn focusBack(parent);
  // The desktop's dialog knows only the print service's printers: printing to a file gets ours.
  if (printer.outputFormat() != QPrinter::NativeFormat) {
    TPageSetupDialog dialog(printer, parent);
    dialog.exec();
    return;
  }
  QPageSetupDialog dialog(&printer, parent);
  dialog.exec();
}

} // namespace tessik
