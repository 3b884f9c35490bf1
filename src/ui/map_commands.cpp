#include "ui/map_commands.h"

#include "model/filter_list_file.h"
#include "model/map_editing.h"
#include "model/map_entry.h"
#include "model/recipe_file.h"
#include "run/base_map.h"
#include "shell/data_folders.h"
#include "ui/dialogs.h"
#include "ui/editor_notebook.h"
#include "ui/entry_editing.h"
#include "ui/file_name_text.h"
#include "ui/folder_menu.h"
#include "ui/main_window.h"
#include "ui/tool_icons.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

namespace tessik {

namespace {

/// "&New map", "&Refresh map list", "&Base map on filter list", the separator.
constexpr int kFixedMapItems = 4;

const QString kMapFilter = QStringLiteral("Maps (*.map);;User defined translations (*.udt)");

} // namespace

TMapCommands::TMapCommands(TMainWindow& window)
    : TWindowPart(window), notebook(window.editing().notebook()) {
  buildMenu();
  buildPageButtons();
}

void TMapCommands::buildMenu() {
  mapsMenu = new QMenu(QStringLiteral("&Maps"), &window);
  QAction* a =
      actions_.add(QStringLiteral("newMap"), QStringLiteral("&New map"),
                   QStringLiteral("Add a new character map"), QKeySequence(Qt::CTRL | Qt::Key_U));
  connect(a, &QAction::triggered, this, &TMapCommands::addNewMap);
  mapsMenu->addAction(a);
  a = actions_.add(QStringLiteral("refreshMapList"), QStringLiteral("&Refresh map list"),
                   QStringLiteral("Read the list of map files again"), QKeySequence(Qt::Key_F5));
  connect(a, &QAction::triggered, this, &TMapCommands::refreshMapList);
  mapsMenu->addAction(a);
  a = actions_.add(
      QStringLiteral("baseMapOnList"), QStringLiteral("&Base map on filter list"),
      QStringLiteral("A new map that does what the filter list does to each character"));
  connect(a, &QAction::triggered, this, &TMapCommands::addMapBasedOnList);
  mapsMenu->addAction(a);
  // Shown once map files are listed after it.
  mapsMenu->addSeparator()->setVisible(false);
}

void TMapCommands::buildPageButtons() {
  QTableWidget& table = grid();
  // The grid of the entry's layout, with the page's own sizes.
  table.verticalHeader()->setDefaultSectionSize(18);
  table.setColumnWidth(0, 40);
  table.setColumnWidth(1, 40);

  auto* column = new QVBoxLayout;
  auto pair = [&](const char* name, const char* caption, const char* hint, auto handler,
                  const char* allName, const char* allHint, auto allHandler) {
    auto* row = new QHBoxLayout;
    addButton(name, caption, QString::fromLatin1(hint), handler);
    row->addWidget(buttons.back(), 1);
    addButton(allName, "&All", QString::fromLatin1(allHint), allHandler);
    row->addWidget(buttons.back());
    column->addLayout(row);
  };
  pair("resetMapLineButton", "&Reset", "Reset the selected characters to themselves",
       &TMapCommands::resetSelectedRows, "resetEntireMapButton", "Reset every character to itself",
       &TMapCommands::resetAllRows);
  pair("clearMapLineButton", "&Clear", "Remove the selected characters from the text",
       &TMapCommands::clearSelectedRows, "clearEntireMapButton",
       "Remove every character from the text", &TMapCommands::clearAllRows);
  buttons.back()->setText(QStringLiteral("A&ll"));
  addButton("reverseMapButton", "Re&verse",
            QStringLiteral("Swap each character and its replacement"),
            &TMapCommands::reverseShownMap);
  column->addWidget(buttons.back());
  auto* files = new QHBoxLayout;
  addButton("openMapButton", "", QStringLiteral("Open a map"), &TMapCommands::openMapFile);
  buttons.back()->setIcon(toolIcon(QStringLiteral("Open")));
  buttons.back()->setAccessibleName(QStringLiteral("Open a map"));
  files->addWidget(buttons.back());
  addButton("saveMapButton", "", QStringLiteral("Save a map"), &TMapCommands::saveMapFile);
  buttons.back()->setIcon(toolIcon(QStringLiteral("Save")));
  buttons.back()->setAccessibleName(QStringLiteral("Save a map"));
  files->addWidget(buttons.back());
  files->addStretch(1);
  column->addLayout(files);
  column->addStretch(1);

  QWidget* page = table.parentWidget();
  if (auto* layout = qobject_cast<QGridLayout*>(page->layout())) {
    int index = layout->indexOf(&table);
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    layout->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
    layout->addLayout(column, row, col + colSpan, rowSpan, 1);
  }
}

TMapCommands::~TMapCommands() = default;

// The page owns the button and `buttons` only points at it. New buttons must be placed in a layout
// by the caller, which finds them at the end of the vector.
void TMapCommands::addButton(const char* name, const char* caption, const QString& hint,
                             void (TMapCommands::*handler)()) {
  auto* b = new QPushButton(QString::fromLatin1(caption), grid().parentWidget());
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setStatusTip(hint);
  // The grid keeps its selection while a button is pressed.
  b->setFocusPolicy(Qt::NoFocus);
  connect(b, &QPushButton::clicked, this, handler);
  buttons.push_back(b);
}

// Returns null when no button has that object name.
QPushButton* TMapCommands::button(const QString& name) const {
  for (QPushButton* b : buttons) {
    if (b->objectName() == name) {
      return b;
    }
  }
  return nullptr;
}

QList<QAction*> TMapCommands::mapItems() const {
  return mapsMenu->actions().mid(kFixedMapItems);
}

// The cast is unchecked, so the control registered under this name must exist and be a
// QTableWidget.
QTableWidget& TMapCommands::grid() const {
  return *static_cast<QTableWidget*>(notebook.control("userReplacement"));
}

// The set counts a row once however many of its cells are selected, and returns the rows in
// ascending order: cells in rows 5, 2 and 5 give 2, 5. With no selection and no current row the
// result is empty.
std::vector<int> TMapCommands::selectedRows() const {
  std::set<int> rows;
  for (const QModelIndex& index : grid().selectionModel()->selectedIndexes()) {
    rows.insert(index.row());
  }
  if (rows.empty() && grid().currentRow() >= 0) {
    rows.insert(grid().currentRow());
  }
  return {rows.begin(), rows.end()};
}

TUserObject* TMapCommands::selectedMap() const {
  auto* entry = dynamic_cast<TUserObject*>(window.document().selectedEntry());
  return entry && entry->shownOnPage ? entry : nullptr;
}

void TMapCommands::addNewMap() {
  window.editing().addFilter(std::make_unique<TUserObject>(window.settings()));
}

void TMapCommands::resetSelectedRows() {
  resetMapRows(notebook, selectedRows());
  window.editing().setFilterListChanged(true);
}

void TMapCommands::resetAllRows() {
  if (window.dialogs().ask(QStringLiteral("Reset all map lines - are you sure?"),
                           TQuestionIcon::Warning) == TAnswer::Yes) {
    window.editing().setFilterListChanged(true);
    resetMapRows(notebook, allMapRows());
  }
}

void TMapCommands::clearSelectedRows() {
  window.editing().setFilterListChanged(true);
  clearMapRows(notebook, selectedRows());
}

void TMapCommands::clearAllRows() {
  if (window.dialogs().ask(QStringLiteral("Clear all map lines - are you sure?"),
                           TQuestionIcon::Warning) == TAnswer::Yes) {
    window.editing().setFilterListChanged(true);
    clearMapRows(notebook, allMapRows());
  }
}

void TMapCommands::reverseShownMap() {
  TUserObject* entry = selectedMap();
  if (!entry) {
    return;
  }
  TReversedMap reversed = reverseMap(shownMap(notebook));
  if (reversed.badCell >= 0) {
    window.statusBarText(QString::fromStdString(reverseMapError(reversed.badCell)));
    return;
  }
  commitShownEntry(window.document());
  entry->map = reversed.map;
  window.editing().showSelectedEntry();
  // The list now holds another map: closing must offer to save it.
  window.editing().setFilterListChanged(true);
}

void TMapCommands::openMapFile() {
  TUserObject* entry = selectedMap();
  if (!entry) {
    return;
  }
  std::optional<QString> path = window.dialogs().chooseFile(QStringLiteral("Open Map"), kMapFilter);
  if (!path) {
    return;
  }
  window.statusBarText(QStringLiteral("Opening ") + *path);
  std::string problem = entry->loadFromTextFile(toFileName(*path));
  entry->showOnPage(notebook);
  TFilterListDocument& doc = window.document();
  doc.setRowText(doc.selectedIndex(), entry->title());
  window.editing().showRows();
  if (!problem.empty()) {
    window.statusBarText(fromFileName(problem));
    return;
  }
  // The list now holds another map: closing must offer to save it.
  window.editing().setFilterListChanged(true);
}

void TMapCommands::saveMapFile() {
  TUserObject* entry = selectedMap();
  if (!entry) {
    return;
  }
  QString start = fromFileName(entry->fileName);
  if (start.isEmpty()) {
    std::string problem;
    start = fromFileName(makeUserDataFolder(TDataKind::Maps, problem));
  }
  std::optional<QString> path = window.dialogs().chooseSaveFile(
      QStringLiteral("Save Map"), kMapFilter, start, QStringLiteral("map"));
  if (!path) {
    return;
  }
  window.statusBarText(QStringLiteral("Saving to ") + *path);
  std::string problem = entry->saveToTextFile(toFileName(*path), &notebook);
  TFilterListDocument& doc = window.document();
  doc.setRowText(doc.selectedIndex(), entry->title());
  window.editing().showRows();
  if (!problem.empty()) {
    window.statusBarText(fromFileName(problem));
  }
  refreshMapList();
}

void TMapCommands::addMapBasedOnList() {
  // The entry being edited counts as its page shows it.
  commitShownEntry(window.document());
  std::optional<CharacterMap> map = baseMapOnFilterList(window.document());
  window.editing().showSelectedEntry();
  if (!map) {
    window.dialogs().showError(QStringLiteral("The filter list is empty"));
    return;
  }
  auto entry = std::make_unique<TUserObject>(window.document().settings());
  entry->map = *map;
  window.editing().addFilter(std::move(entry));
}

void TMapCommands::refreshMapList() {
  std::string problem;
  std::vector<std::string> folders = menuFolders(TDataKind::Maps, problem);
  if (!problem.empty()) {
    window.statusBarText(fromFileName(problem));
  }
  fillFolderItems(*mapsMenu, kFixedMapItems, scanDataFolders(folders, {".map", kRecipeExtension}),
                  [this](const std::string& path) { addMapFromFile(path); });
}

void TMapCommands::addMapFromFile(const std::string& path) {
  if (isRecipeFileName(path)) {
    // A recipe adds the maps it holds.
    try {
      std::vector<std::unique_ptr<TListObject>> maps = characterMapsIn(path);
      if (maps.empty())
        window.statusBarText(fromFileName("No character map in " + path));
      for (std::unique_ptr<TListObject>& map : maps)
        window.editing().addFilter(std::move(map));
    } catch (const std::exception& error) {
      window.statusBarText(fromFileName(error.what()));
    }
    return;
  }
  auto entry = std::make_unique<TUserObject>(window.document().settings());
  std::string problem = entry->loadFromTextFile(path);
  window.editing().addFilter(std::move(entry));
  if (!problem.empty()) {
    window.statusBarText(fromFileName(problem));
  }
}

} // namespace tessik
