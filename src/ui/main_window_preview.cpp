#include "model/list_object.h"
#include "run/run_controller.h"
#include "run/undo_command.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/preview_pane.h"

#include <QFile>
#include <QListWidget>
#include <QSplitter>

namespace tessik {

QWidget* TMainWindow::buildFilesAndPreview(QWidget* filesPage) {
  auto* split = new QSplitter(Qt::Vertical, filesPage);
  split->setObjectName(QStringLiteral("filesSplitter"));
  split->addWidget(fileList);
  preview_ = new TPreviewPane(doc, split);
  // The entry being edited counts as it stands, without ending its edit.
  preview_->beforePreview = [this] {
    for (int i = 0; i < doc.count(); ++i)
      if (doc.entry(i).shownOnPage && doc.page())
        doc.entry(i).takeFromPage(*doc.page(), doc.settings());
  };
  split->addWidget(preview_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  connect(fileList, &QListWidget::itemSelectionChanged, this, &TMainWindow::previewSelectedFile);
  return split;
}

void TMainWindow::previewSelectedFile() {
  const QList<QListWidgetItem*> selected = fileList->selectedItems();
  const int row = selected.isEmpty() ? -1 : fileList->row(selected.front());
  // No selection gives row -1; that, or a row the document does not hold, passes no path, and the
  // pane then previews the clipboard.
  if (row < 0 || row >= static_cast<int>(doc.fileList.size()))
    preview_->setSource(std::nullopt);
  else
    preview_->setSource(doc.fileList[static_cast<std::size_t>(row)]);
}

void TMainWindow::Undolastrun1Click() {
  // A run in progress may still be replacing the files its journal names.
  if (controller.runCount > 0) {
    const QString text = QStringLiteral("Wait for the runs in progress to end before undoing");
    dialogs.showError(text);
    statusBarText(text);
    return;
  }
  const TUndoReport report = undoRecordedRun(1);
  QString text;
  for (const std::string& problem : report.problems)
    text += QFile::decodeName(QByteArray::fromStdString(problem)) + QLatin1Char('\n');
  const QString summary = QFile::decodeName(QByteArray::fromStdString(report.summary));
  text += summary;
  if (report.succeeded)
    dialogs.showMessage(text.trimmed());
  else
    dialogs.showError(text.trimmed());
  statusBarText(summary.isEmpty()
                    ? QFile::decodeName(QByteArray::fromStdString(
                          report.problems.empty() ? std::string() : report.problems.front()))
                    : summary);
  if (preview_)
    preview_->schedule();
}

} // namespace tessik
