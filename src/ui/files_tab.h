#pragma once

#include "ui/window_part.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;
class QString;

namespace tessik {

class TPreviewPane;

/// The "Files to &Process" tab: the files, folders and wildcards a run in file-input mode reads
/// (typed, browsed, whole folders, list files, dropped from the file manager), the edit they are
/// typed in, and the Preview pane of the selected file below them. The list is the document's; the
/// edit's text is remembered from one start to the next.
class TFilesTab : public TTabPart {
  Q_OBJECT

public:
  explicit TFilesTab(TMainWindow& window);
  ~TFilesTab() override;

  QListWidget& fileList() { return *fileList_; }
  TPreviewPane& preview() { return *preview_; }
  int selectedCount() const;
  void setViewEnabled(bool enabled);

  /// The typed file, folder or wildcard, in the file system's encoding.
  std::string typedName() const;
  void setTypedName(const std::string& name);

  /// Adds a typed, dropped, browsed, listed or command-line name (a folder as
  /// FOLDER/*.*).
  void addName(const std::string& entry);
  /// Adds every line of a list file as a name; a read error is logged.
  void addNamesFromFile(const std::string& path);
  /// Files and folders dropped from the file manager, in the order given.
  void dropFiles(const QList<QUrl>& urls);
  /// Shows the document's file list again (after a load or New), without an edit.
  void showFileList();
  /// Empties the file list of a new list.
  void clearFiles();

  /// The preview shows the selected file, or the clipboard when none is selected.
  void previewSelectedFile();
  /// Shows the preview again once the edits have paused.
  void schedulePreview();

  /// "&Add file": the typed name.
  void addTypedName();
  /// "Add &folder": a folder chosen in the folder browser, as FOLDER/*.*.
  void addFolder();
  /// "&Browse...": files chosen in the file dialog.
  void browseForFiles();
  /// "&View" and a double click: each selected file with the desktop's program for it.
  void viewSelectedFiles();
  /// A click in the list copies the last selected name into the edit.
  void copySelectedToEdit();
  /// "Load a file list from a file".
  void loadListFiles();
  /// "Save the file list to a file", one name a line with CR LF.
  void saveFileList();

  void removeSelected() override;
  void removeAll() override;

  /// Opens a document with the desktop's default program; false when there is none.
  std::function<bool(const QString&)> openDocument;

private:
  QWidget* buildListAndPreview(QWidget& page);
  void addShown(const std::string& entry);

  QLineEdit* nameEdit = nullptr;
  QListWidget* fileList_ = nullptr;
  TPreviewPane* preview_ = nullptr;
  QPushButton* viewButton = nullptr;
};

} // namespace tessik
