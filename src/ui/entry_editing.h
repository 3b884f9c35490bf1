#pragma once

#include "ui/window_part.h"

#include <memory>
#include <vector>

class QMenu;
class QSplitter;

namespace tessik {

class TEntryList;
class TListObject;
class TQtEditorPage;

/// Entry editing: the "&Filter list" tab, with the list of entries beside the notebook of their
/// editor pages, and the menus and tool buttons that add entries (the catalogue's). Exactly one
/// entry is shown on its page; every change goes through the document, and the page's values
/// reach the entry before anything reads or changes the list.
class TEntryEditing : public TTabPart {
  Q_OBJECT

public:
  explicit TEntryEditing(TMainWindow& window);
  ~TEntryEditing() override;

  TEntryList& entryList() { return *entryList_; }
  TQtEditorPage& notebook() { return *notebook_; }
  /// The width of the list of entries beside the page, as the user set it with the divider.
  int entryListWidth() const;
  void setEntryListWidth(int width);
  /// The menus that add entries, in the catalogue's order ("&Convert" to "&Special").
  const std::vector<QMenu*>& addMenus() const { return addMenus_; }

  /// Adds `entry` before the selected one (never before the input entry) and shows the list.
  void addFilter(std::unique_ptr<TListObject> entry);
  /// Takes the page back into its entry and shows the selected entry on its page.
  void showSelectedEntry();
  /// Shows the document's rows, texts and selection again, without reporting a user change.
  void showRows();
  /// The drop of a dragged row: moves it when allowed and shows the moved entry.
  bool dropEntry(int from, int to);
  /// A field of the page was edited: the list is changed when the page now differs from the
  /// entry.
  void fieldChanged();
  void setFilterListChanged(bool changed);
  /// Whether the list's input entry reads the clipboard, as its page shows it while it is shown.
  bool readsClipboard() const;

  void removeSelected() override;
  void removeAll() override;

signals:
  /// The list, or the entry being edited, may do something else now.
  void listEdited();

private:
  void selectEntry();
  void buildAddMenus();
  void buildToolButtons();

  static constexpr int kDefaultListWidth = 200;
  static constexpr int kMinimumListWidth = 80;

  QSplitter* splitter = nullptr;
  TEntryList* entryList_ = nullptr;
  TQtEditorPage* notebook_ = nullptr;
  std::vector<QMenu*> addMenus_;
};

} // namespace tessik
