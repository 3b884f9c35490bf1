#pragma once

#include "ui/window_part.h"

#include <string>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

namespace tessik {

class TQtEditorPage;
class TUserObject;

/// Maps: the "&Maps" menu ("&New map", "&Refresh map list", "&Base map on filter list" and one
/// item per map file of the map folders) and the map editor's buttons on the "map" page. The work
/// is done by the model's map functions; this forwards the buttons and menu items to them.
class TMapCommands : public TWindowPart {
  Q_OBJECT

public:
  explicit TMapCommands(TMainWindow& window);
  ~TMapCommands() override;

  QMenu& menu() { return *mapsMenu; }
  /// A page button by object name ("resetMapLineButton"...).
  QPushButton* button(const QString& name) const;
  /// The map items after the fixed ones.
  QList<QAction*> mapItems() const;

  /// "&New map": adds a map entry of the identity map.
  void addNewMap();
  /// "&Reset" and its "&All": each row back to its own character.
  void resetSelectedRows();
  void resetAllRows();
  /// "&Clear" and its "A&ll": the rows' replacements emptied, which removes the characters.
  void clearSelectedRows();
  void clearAllRows();
  /// "Re&verse": swaps characters and replacements.
  void reverseShownMap();
  /// The page's small buttons: a map file into the selected entry, and its grid into a file.
  void openMapFile();
  void saveMapFile();
  /// "&Base map on filter list": a map that does to each character what the list's conversions
  /// do to it alone.
  void addMapBasedOnList();
  /// Rebuilds the map items from the map folders.
  void refreshMapList();
  /// A map item: adds a map entry loaded from `path`.
  void addMapFromFile(const std::string& path);

private:
  QTableWidget& grid() const;
  /// The grid rows the user selected (the current row when nothing is selected).
  std::vector<int> selectedRows() const;
  TUserObject* selectedMap() const;
  void addButton(const char* name, const char* caption, const QString& hint,
                 void (TMapCommands::*handler)());

  void buildMenu();
  void buildPageButtons();

  TQtEditorPage& notebook;
  QMenu* mapsMenu = nullptr;
  std::vector<QPushButton*> buttons;
};

} // namespace tessik
