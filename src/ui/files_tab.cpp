#include "ui/files_tab.h"

#include "model/file_list.h"
#include "model/list_object.h"
#include "run/run_controller.h"
#include "shell/help_menu.h"
#include "shell/shell_open.h"
#include "ui/dialogs.h"
#include "ui/entry_editing.h"
#include "ui/file_name_text.h"
#include "ui/main_window.h"
#include "ui/preview_pane.h"
#include "ui/tool_icons.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace tessik {

namespace {

const QString kTextFilter = QStringLiteral("Text files (*.txt);;All files (*)");

/// The file list's Delete key removes the selected names.
class TDeleteKeyFilter : public QObject {
public:
  TDeleteKeyFilter(QObject* parent, std::function<void()> onDelete)
      : QObject(parent), onDelete(std::move(onDelete)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      onDelete();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> onDelete;
};

} // namespace

TFilesTab::TFilesTab(TMainWindow& window) : TTabPart(window) {
  QTabWidget& tabs = window.tabs();
  auto* page = new QWidget(&tabs);
  auto* layout = new QVBoxLayout(page);
  auto* nameRow = new QHBoxLayout;
  nameEdit = new QLineEdit(page);
  nameEdit->setObjectName(QStringLiteral("fileSpec"));
  nameEdit->setAccessibleName(QStringLiteral("File, folder or wildcard to add"));
  nameRow->addWidget(nameEdit, 1);
  auto rowButton = [&](const char* name, const char* caption, void (TFilesTab::*handler)()) {
    auto* b = new QPushButton(QString::fromLatin1(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    nameRow->addWidget(b);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  rowButton("addFileButton", "&Add file", &TFilesTab::addTypedName);
  rowButton("addFolderButton", "Add &folder", &TFilesTab::addFolder);
  rowButton("browseButton", "&Browse...", &TFilesTab::browseForFiles);
  viewButton = rowButton("viewButton", "&View", &TFilesTab::viewSelectedFiles);
  layout->addLayout(nameRow);

  fileList_ = new QListWidget(page);
  fileList_->setObjectName(QStringLiteral("fileList"));
  fileList_->setAccessibleName(QStringLiteral("Files to process"));
  fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fileList_->installEventFilter(new TDeleteKeyFilter(this, [&window] { window.removeSelected(); }));
  layout->addWidget(buildListAndPreview(*page), 1);

  auto* listFileRow = new QHBoxLayout;
  for (auto [name, hint, icon, handler] :
       {std::tuple{"loadFileListButton", "Load a file list from a file", "Open",
                   &TFilesTab::loadListFiles},
        std::tuple{"saveFileListButton", "Save the file list to a file", "Save",
                   &TFilesTab::saveFileList}}) {
    auto* b = new QPushButton(toolIcon(QString::fromLatin1(icon)), QString(), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(hint));
    b->setAccessibleName(QString::fromLatin1(hint));
    b->setStatusTip(QString::fromLatin1(hint));
    listFileRow->addWidget(b);
    connect(b, &QPushButton::clicked, this, handler);
  }
  listFileRow->addStretch(1);
  layout->addLayout(listFileRow);
  tabs.addTab(page, QStringLiteral("Files to &Process"));

  connect(fileList_, &QListWidget::itemSelectionChanged, this,
          [&window] { window.updateButtons(); });
  connect(nameEdit, &QLineEdit::returnPressed, this, &TFilesTab::addTypedName);
  connect(fileList_, &QListWidget::itemDoubleClicked, this, &TFilesTab::viewSelectedFiles);
  connect(fileList_, &QListWidget::itemClicked, this, &TFilesTab::copySelectedToEdit);
  // Rows are reordered by dragging them within the list.
  fileList_->setDragDropMode(QAbstractItemView::InternalMove);
  connect(fileList_->model(), &QAbstractItemModel::rowsMoved, this, [this] {
    TFilterListDocument& doc = this->window.document();
    doc.fileList.clear();
    for (int i = 0; i < fileList_->count(); ++i) {
      doc.fileList.push_back(toFileName(fileList_->item(i)->text()));
    }
    this->window.editing().setFilterListChanged(true);
  });
  connect(&window.editing(), &TEntryEditing::listEdited, this, &TFilesTab::schedulePreview);
  connect(&tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == int(TWindowTab::Files)) {
      schedulePreview();
    }
  });
  window.setAcceptDrops(true);
  // The desktop's application for the file's type, never a program it holds, never a terminal
  // program without a terminal; one that ends at once with a failure is told.
  openDocument = [part = QPointer<TFilesTab>(this)](const QString& path) {
    int code = 0;
    return tessik::openDocument(toFileName(path), code, [part, path](int status) {
      if (part) {
        part->window.statusBarText(QStringLiteral("Error: ") + path + QStringLiteral(" - ") +
                                   QString::fromStdString(earlyEndText(status)));
      }
    });
  };
}

TFilesTab::~TFilesTab() = default;

QWidget* TFilesTab::buildListAndPreview(QWidget& page) {
  auto* split = new QSplitter(Qt::Vertical, &page);
  split->setObjectName(QStringLiteral("filesSplitter"));
  split->setAccessibleName(QStringLiteral("Files and preview"));
  split->addWidget(fileList_);
  TFilterListDocument& doc = window.document();
  preview_ = new TPreviewPane(doc, split);
  // The entry being edited counts as it stands, without ending its edit.
  preview_->beforePreview = [&doc] {
    for (int i = 0; i < doc.count(); ++i)
      if (doc.entry(i).shownOnPage && doc.page())
        doc.entry(i).takeFromPage(*doc.page(), doc.settings());
  };
  split->addWidget(preview_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  connect(fileList_, &QListWidget::itemSelectionChanged, this, &TFilesTab::previewSelectedFile);
  return split;
}

int TFilesTab::selectedCount() const {
  return static_cast<int>(fileList_->selectedItems().size());
}

void TFilesTab::setViewEnabled(bool enabled) {
  viewButton->setEnabled(enabled);
}

std::string TFilesTab::typedName() const {
  return toFileName(nameEdit->text());
}

void TFilesTab::setTypedName(const std::string& name) {
  nameEdit->setText(fromFileName(name));
}

void TFilesTab::previewSelectedFile() {
  const std::vector<std::string>& files = window.document().fileList;
  const QList<QListWidgetItem*> selected = fileList_->selectedItems();
  const int row = selected.isEmpty() ? -1 : fileList_->row(selected.front());
  if (row < 0 || row >= static_cast<int>(files.size()))
    preview_->setSource(std::nullopt);
  else
    preview_->setSource(files[static_cast<std::size_t>(row)]);
}

void TFilesTab::schedulePreview() {
  preview_->schedule();
}

void TFilesTab::showFileList() {
  QSignalBlocker block(fileList_);
  fileList_->clear();
  for (const std::string& entry : window.document().fileList) {
    fileList_->addItem(fromFileName(entry));
  }
}

void TFilesTab::clearFiles() {
  window.document().fileList.clear();
  fileList_->clear();
}

void TFilesTab::addShown(const std::string& entry) {
  std::vector<std::string>& files = window.document().fileList;
  files.push_back(entry);
  fileList_->addItem(fromFileName(files.back()));
  window.updateButtons();
  window.statusBarStandardText();
}

void TFilesTab::addName(const std::string& entry) {
  addShown(fileListEntry(entry));
}

void TFilesTab::addNamesFromFile(const std::string& path) {
  window.statusBarText(QStringLiteral("Processing ") + fromFileName(path));
  try {
    for (const std::string& line : readFileListFile(path)) {
      addName(line);
    }
  } catch (const std::exception& error) {
    window.controller().logError(error.what());
  }
}

void TFilesTab::addTypedName() {
  addName(toFileName(nameEdit->text()));
}

void TFilesTab::addFolder() {
  std::optional<QString> folder =
      window.dialogs().chooseFolder(QStringLiteral("Choose a folder"), nameEdit->text());
  if (!folder) {
    return;
  }
  // As chosen: no long-name form.
  addShown(folderPattern(toFileName(*folder)));
}

void TFilesTab::browseForFiles() {
  for (const QString& file :
       window.dialogs().chooseFiles(QStringLiteral("File(s) to Process"), kTextFilter)) {
    addName(toFileName(QDir::current().absoluteFilePath(file)));
  }
}

void TFilesTab::loadListFiles() {
  for (const QString& file :
       window.dialogs().chooseFiles(QStringLiteral("List File(s) to Open"), kTextFilter)) {
    addNamesFromFile(toFileName(QDir::current().absoluteFilePath(file)));
  }
}

void TFilesTab::saveFileList() {
  std::optional<QString> path =
      window.dialogs().chooseSaveFile(QStringLiteral("Save File List"), kTextFilter, QString());
  if (!path) {
    return;
  }
  window.statusBarText(QStringLiteral("Saving to ") + *path);
  try {
    saveFileListFile(toFileName(*path), window.document().fileList);
  } catch (const std::exception& error) {
    window.dialogs().showError(fromFileName(error.what()));
  }
}

void TFilesTab::viewSelectedFiles() {
  bool any = false;
  for (int row = 0; row < fileList_->count(); ++row) {
    if (!fileList_->item(row)->isSelected()) {
      continue;
    }
    any = true;
    const QString file = fileList_->item(row)->text();
    if (!openDocument || !openDocument(file)) {
      window.dialogs().showError(QStringLiteral("No association for ") + file);
    }
  }
  if (any) {
    window.statusBarStandardText();
  } else {
    window.statusBarText(QStringLiteral("No items selected for viewing"));
  }
}

void TFilesTab::copySelectedToEdit() {
  for (int row = fileList_->count() - 1; row >= 0; --row) {
    if (fileList_->item(row)->isSelected()) {
      nameEdit->setText(fileList_->item(row)->text());
      break;
    }
  }
  window.updateButtons();
}

void TFilesTab::dropFiles(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) {
      addName(toFileName(QDir::current().absoluteFilePath(url.toLocalFile())));
    }
  }
  window.tabs().setCurrentIndex(static_cast<int>(TWindowTab::Files));
  window.updateButtons();
  if (window.isMinimized()) {
    window.showNormal();
  }
  window.raise();
  window.activateWindow();
}

void TFilesTab::removeSelected() {
  std::vector<int> rows;
  for (QListWidgetItem* item : fileList_->selectedItems()) {
    rows.push_back(fileList_->row(item));
  }
  if (rows.empty()) {
    window.statusBarText(QStringLiteral("No items selected for deletion"));
    return;
  }
  std::vector<std::string>& files = window.document().fileList;
  std::sort(rows.rbegin(), rows.rend());
  for (int row : rows) {
    if (row >= 0 && row < static_cast<int>(files.size())) {
      files.erase(files.begin() + row);
    }
    delete fileList_->takeItem(row);
  }
  window.updateButtons();
  window.statusBarStandardText();
}

void TFilesTab::removeAll() {
  if (window.dialogs().ask(QStringLiteral("Clear all files - Are you sure?"),
                           TQuestionIcon::Confirmation) == TAnswer::Yes) {
    clearFiles();
    window.updateButtons();
    window.statusBarStandardText();
  }
}

} // namespace tessik
