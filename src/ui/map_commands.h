#pragma once

#include <QObject>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

namespace tessik {

class TDialogs;
class TMainWindow;
class TQtEditorPage;
class TUserObject;

/// The map editor's buttons on the "map" page and the map items of the "&Maps" menu. The work is
/// done by the model's map functions; this forwards the buttons and menu items to them.
class TMapCommands : public QObject {
  Q_OBJECT

public:
  /// `mapsMenu` holds its four fixed items (the last a separator) already.
  TMapCommands(TMainWindow& window, TDialogs& dialogs, TQtEditorPage& notebook, QMenu& mapsMenu);
  ~TMapCommands() override;

  /// A page button by object name ("resetMapLineButton"...).
  QPushButton* button(const QString& name) const;
  /// The map items after the fixed ones.
  QList<QAction*> mapItems() const;

  void resetMapLineButtonClick();
  void resetEntireMapButtonClick();
  void clearMapLineButtonClick();
  void clearEntireMapButtonClick();
  void invertMap();
  void loadMapClick();
  void saveMapClick();
  void Createbasedonfilters1Click();
  void refreshMapList();
  /// Adds a map entry loaded from `path`.
  void MapFileClick(const std::string& path);

private:
  QTableWidget& grid() const;
  /// The grid rows the user selected (the current row when nothing is selected).
  std::vector<int> selectedRows() const;
  TUserObject* selectedMap() const;
  void addButton(const char* name, const char* caption, const QString& hint,
                 void (TMapCommands::*handler)());

  TMainWindow& window;
  TDialogs& dialogs;
  TQtEditorPage& notebook;
  QMenu& mapsMenu;
  std::vector<QPushButton*> buttons;
};

} // namespace tessik
