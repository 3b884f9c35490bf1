#include "model/description_entries.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/map_editing.h"
#include "model/map_entry.h"
#include "platform/clipboard.h"
#include "run/run_controller.h"
#include "ui/editor_notebook.h"
#include "ui/entry_list.h"
#include "ui/main_window.h"
#include "ui/map_commands.h"
#include "ui/support/window_test.h"
#include "ui/task_menu.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

namespace tessik {
namespace {

using testing::FakeDialogs;

// Creates the folder first, so callers need not prepare it. The bytes are written unchanged, with
// no line end translation.
void writeText(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that can't be opened reads as empty, so a missing result shows up as a failed comparison.
QByteArray readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList texts(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) {
    out << a->text();
  }
  return out;
}

class TaskAndMapTest : public testing::WindowTest {
protected:
  void beforeWindow() override {
    taskFolder = QString::fromStdString(dataHome) + "/TaskMenu/";
    mapFolder = QString::fromStdString(dataHome) + "/Maps/";
  }

  TTaskMenu& tasks() { return window->tasks(); }
  TMapCommands& maps() { return window->maps(); }
  QTableWidget& grid() {
    return *qobject_cast<QTableWidget*>(window->editing().notebook().control("userReplacement"));
  }
  QString cell(int value) { return grid().item(value + 1, 2)->text(); }

  /// A task file: the new list's input and output entries, `conversions` between them, and a
  /// stored file list of its own that a task run must not take.
  void writeTask(const QString& name, std::vector<int> conversions) {
    TFilterListDocument task(doc().settings());
    task.resetFilterList();
    for (int id : conversions) {
      task.addFilter(std::make_unique<TDescriptionObject>(id));
    }
    task.fileList = {folder.filePath("stored/*.*").toStdString()};
    QDir().mkpath(taskFolder);
    saveFilterListFile(QFile::encodeName(taskFolder + name).toStdString(), task);
  }
  void showNewMap() {
    window->action(QStringLiteral("newMap"))->trigger();
    window->editing().entryList().setCurrentRow(doc().count() - 2);
    ASSERT_EQ(window->editing().notebook().currentPageName(), "map");
  }
  void selectRows(int top, int bottom) {
    grid().clearSelection();
    grid().setCurrentCell(top, 2, QItemSelectionModel::NoUpdate);
    grid().selectionModel()->select(
        QItemSelection(grid().model()->index(top, 2), grid().model()->index(bottom, 2)),
        QItemSelectionModel::Select);
  }

  QString taskFolder;
  QString mapFolder;
};

TEST_F(TaskAndMapTest, TheTaskMenuListsTheListsOfItsFolders) {
  QMenu& menu = tasks().menu();
  QStringList fixed = texts(menu.actions().mid(0, 5));
  EXPECT_EQ(fixed, QStringList({"&Go", "&Clipboard", "&Force clipboard", "C&lear clipboard",
                                "&Refresh list"}));
  EXPECT_EQ(menu.defaultAction(), menu.actions()[0]);
  EXPECT_TRUE(menu.actions()[0]->font().bold());
  // "&Go" is enabled as the window's Go button is.
  emit menu.aboutToShow();
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  doc().fileList = {folder.filePath("a.txt").toStdString()};
  window->updateButtons();
  emit menu.aboutToShow();
  EXPECT_TRUE(menu.actions()[0]->isEnabled());
  EXPECT_FALSE(menu.actions()[5]->isVisible());
  EXPECT_TRUE(tasks().taskItems().isEmpty());
  // The user's folder is there to put files in.
  EXPECT_TRUE(QDir(taskFolder).exists());

  writeTask("Tidy.fll", {5});
  writeText(taskFolder + "notes.txt", "text");
  writeTask("R&D.fll", {5});
  writeTask("Shipped.fll", {5});
  QDir().mkpath(QString::fromStdString(shareDir) + "/TaskMenu");
  QFile::rename(taskFolder + "Shipped.fll",
                QString::fromStdString(shareDir) + "/TaskMenu/Shipped.fll");
  QAction* refresh = menu.actions()[4];
  refresh->trigger();
  refresh->trigger();
  EXPECT_EQ(texts(tasks().taskItems()), QStringList({"R&&D", "Tidy", "Shipped"}));
  EXPECT_TRUE(menu.actions()[5]->isVisible());
  if (!window->tasks().trayIcon().available()) {
    EXPECT_TRUE(window->menuBar()->actions().contains(menu.menuAction()));
  }
}

TEST_F(TaskAndMapTest, ATaskRunsOnTheWindowsFilesWithoutTouchingTheWindowsList) {
  writeTask("Upper.fll", {5});
  const QString input = folder.filePath("a.txt");
  writeText(input, "abc\r\n");
  window->action(QStringLiteral("newMap"))->trigger();
  doc().fileList = {QFile::encodeName(input).toStdString()};
  doc().comments = "kept";
  doc().setFilterListChanged(false);
  const std::string title = doc().applicationTitle();
  tasks().refreshTaskItems();
  ASSERT_EQ(tasks().taskItems().size(), 1);

  tasks().taskItems()[0]->trigger();
  EXPECT_EQ(controller.runCount, 1);
  waitForRuns();
  EXPECT_EQ(readText(input + ".tSk"), "ABC\r\n");
  EXPECT_EQ(readText(input), "abc\r\n");
  EXPECT_EQ(doc().count(), 3);
  EXPECT_EQ(doc().entry(1).className(), "TUserObject");
  EXPECT_EQ(doc().fileList, std::vector<std::string>{QFile::encodeName(input).toStdString()});
  EXPECT_EQ(doc().comments, "kept");
  EXPECT_EQ(doc().applicationTitle(), title);
  EXPECT_FALSE(doc().filterListChanged());
}

TEST_F(TaskAndMapTest, ForceClipboardConvertsTheClipboardInPlace) {
  writeTask("Upper.fll", {5});
  writeTask("Empty.fll", {});
  tasks().refreshTaskItems();
  ASSERT_EQ(texts(tasks().taskItems()), QStringList({"Empty", "Upper"}));
  systemClipboard().putText("hello, world");
  QAction* force = tasks().menu().actions()[2];
  ASSERT_FALSE(force->isChecked());
  force->trigger();
  ASSERT_TRUE(tasks().forceClipboard());

  tasks().taskItems()[1]->trigger();
  waitForRuns();
  EXPECT_EQ(systemClipboard().readText(), "HELLO, WORLD");

  tasks().taskItems()[0]->trigger();
  EXPECT_EQ(controller.runCount, 0);
  EXPECT_EQ(window->statusText(), "Error - no filters have been specified");
}

TEST_F(TaskAndMapTest, AnUnreadableTaskFileIsNamedAndNotRun) {
  writeText(taskFolder + "Broken.fll", "TPF0\x0bTFilterList");
  tasks().refreshTaskItems();
  ASSERT_EQ(tasks().taskItems().size(), 1);
  tasks().taskItems()[0]->trigger();
  EXPECT_EQ(controller.runCount, 0);
  ASSERT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(TaskAndMapTest, TheClearButtonsEmptyTheSelectionOrEverything) {
  showNewMap();
  selectRows(66, 68);
  maps().button(QStringLiteral("clearMapLineButton"))->click();
  EXPECT_EQ(cell('A'), "");
  EXPECT_EQ(cell('B'), "");
  EXPECT_EQ(cell('C'), "");
  EXPECT_EQ(cell('@'), "@");
  EXPECT_EQ(cell('D'), "D");
  EXPECT_TRUE(doc().filterListChanged());

  selectRows(67, 67);
  maps().button(QStringLiteral("resetMapLineButton"))->click();
  EXPECT_EQ(cell('B'), "B");
  EXPECT_EQ(cell('A'), "");

  dialogs.answers = {TAnswer::No};
  maps().button(QStringLiteral("clearEntireMapButton"))->click();
  EXPECT_EQ(dialogs.questions.back(), "Clear all map lines - are you sure?");
  EXPECT_EQ(dialogs.icons.back(), TQuestionIcon::Warning);
  EXPECT_EQ(cell('Z'), "Z");
  dialogs.answers = {TAnswer::Yes};
  maps().button(QStringLiteral("clearEntireMapButton"))->click();
  EXPECT_EQ(cell('Z'), "");
  EXPECT_EQ(cell(255), "");

  // Reverse needs one character in every cell.
  maps().button(QStringLiteral("reverseMapButton"))->click();
  EXPECT_EQ(window->statusText(), "Replacement for cell 0 must be a single character");

  dialogs.answers = {TAnswer::Yes};
  maps().button(QStringLiteral("resetEntireMapButton"))->click();
  EXPECT_EQ(dialogs.questions.back(), "Reset all map lines - are you sure?");
  EXPECT_EQ(cell(9), "\\009");
  EXPECT_EQ(cell('A'), "A");
}

TEST_F(TaskAndMapTest, ReverseSwapsWhatTheGridShows) {
  showNewMap();
  // Typed by the user, not yet committed.
  grid().item('a' + 1, 2)->setText(QStringLiteral("x"));
  grid().item('b' + 1, 2)->setText(QStringLiteral("x"));
  grid().item('x' + 1, 2)->setText(QStringLiteral("c"));
  maps().button(QStringLiteral("reverseMapButton"))->click();
  EXPECT_EQ(cell('x'), "b");
  EXPECT_EQ(cell('a'), "");
  EXPECT_EQ(cell('b'), "");
  EXPECT_EQ(cell('c'), "x");
  auto& entry = dynamic_cast<TUserObject&>(doc().entry(1));
  EXPECT_EQ(entry.map['x'], "b");
  EXPECT_TRUE(doc().filterListChanged());
}

TEST_F(TaskAndMapTest, ASavedMapAppearsInTheMapsMenuAndAddsItsMap) {
  EXPECT_TRUE(maps().mapItems().isEmpty());
  showNewMap();
  grid().item('a' + 1, 2)->setText(QStringLiteral("\\065"));
  dialogs.chosen = mapFolder + "Greek.map";
  maps().button(QStringLiteral("saveMapButton"))->click();
  EXPECT_EQ(dialogs.questions.back(), "Save Map");
  EXPECT_EQ(dialogs.saveStarts.back(), mapFolder);
  EXPECT_EQ(window->statusText(), "Saving to " + mapFolder + "Greek.map");
  EXPECT_TRUE(readText(mapFolder + "Greek.map").contains("\r\n97 \\065\r\n"));
  ASSERT_EQ(texts(maps().mapItems()), QStringList({"Greek"}));
  EXPECT_EQ(window->editing().entryList().item(1)->text(), "Greek - Map");

  // Whatever the current folder, the item adds the map of its file.
  QString before = QDir::currentPath();
  QDir::setCurrent(QDir::tempPath());
  maps().mapItems()[0]->trigger();
  QDir::setCurrent(before);
  ASSERT_EQ(doc().count(), 4);
  auto& added = dynamic_cast<TUserObject&>(doc().entry(doc().selectedIndex()));
  EXPECT_EQ(added.map['a'], "\\065");
  EXPECT_EQ(added.fileName, QFile::encodeName(mapFolder + "Greek.map").toStdString());

  // Refreshing twice with three files keeps three items.
  writeText(mapFolder + "Cyrillic.map", "65 a\r\n");
  writeText(mapFolder + "Latin.MAP", "65 a\r\n");
  window->action(QStringLiteral("refreshMapList"))->trigger();
  window->action(QStringLiteral("refreshMapList"))->trigger();
  EXPECT_EQ(texts(maps().mapItems()), QStringList({"Cyrillic", "Greek", "Latin"}));
}

// Recipes stand in the task and map folders beside filter list and map files: a task recipe
// runs as a task, a map recipe adds the maps it holds.
TEST_F(TaskAndMapTest, RecipesInTheTaskAndMapFoldersAreListedAndUsed) {
  writeTask("Lower.fll", {6});
  writeText(taskFolder + "Upper.tessik", "--add=upper-case\n");
  tasks().refreshTaskItems();
  ASSERT_EQ(texts(tasks().taskItems()), QStringList({"Lower", "Upper"}));
  const QString input = folder.filePath("a.txt");
  writeText(input, "abc\r\n");
  doc().fileList = {QFile::encodeName(input).toStdString()};
  tasks().taskItems()[1]->trigger();
  waitForRuns();
  EXPECT_EQ(readText(input + ".tSk"), "ABC\r\n");

  QDir().mkpath(mapFolder);
  writeText(mapFolder + "Greek.map", "65 a\r\n");
  writeText(mapFolder + "Swap.tessik", "--add=character-map,file=swap.map,65=B,66=A\n"
                                       "--add=rot13\n");
  writeText(mapFolder + "None.tessik", "--add=rot13\n");
  window->action(QStringLiteral("refreshMapList"))->trigger();
  ASSERT_EQ(texts(maps().mapItems()), QStringList({"Greek", "None", "Swap"}));
  const int before = doc().count();
  maps().mapItems()[2]->trigger();
  ASSERT_EQ(doc().count(), before + 1);
  const auto* added = dynamic_cast<const TUserObject*>(&doc().entry(doc().count() - 2));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->map['A'], "B");
  EXPECT_EQ(added->map['B'], "A");
  EXPECT_EQ(added->map['C'], "C");
  maps().mapItems()[1]->trigger();
  EXPECT_EQ(doc().count(), before + 1);
  EXPECT_EQ(window->statusText(), "No character map in " + mapFolder + "None.tessik");
}

TEST_F(TaskAndMapTest, OpenAMapFillsTheGrid) {
  showNewMap();
  writeText(folder.filePath("one.udt"), ";comment\r\n65 a\r\n");
  dialogs.chosen = folder.filePath("one.udt");
  maps().button(QStringLiteral("openMapButton"))->click();
  EXPECT_EQ(dialogs.questions.back(), "Open Map");
  EXPECT_EQ(cell('A'), "a");
  EXPECT_EQ(cell('B'), "B");
  EXPECT_EQ(window->editing().entryList().item(1)->text(), "one.udt - Map");
}

TEST_F(TaskAndMapTest, BaseMapOnTheFilterList) {
  window->action(QStringLiteral("baseMapOnList"))->trigger();
  EXPECT_EQ(dialogs.errors, std::vector<QString>{"The filter list is empty"});
  EXPECT_EQ(doc().count(), 2);

  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  window->action(QStringLiteral("baseMapOnList"))->trigger();
  ASSERT_EQ(doc().count(), 4);
  auto* map = dynamic_cast<TUserObject*>(&doc().entry(2));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->map['a'], "A");
  EXPECT_EQ(map->map['A'], "A");
  EXPECT_EQ(map->map[10], "\\010");
}

TEST_F(TaskAndMapTest, TheTrayTipNamesTheListInAtMost63Characters) {
  TFilterListDocument list(doc().settings());
  EXPECT_EQ(trayTip(list), "");
  list.setFilterListFileName("/home/ann/Tidy.fll");
  list.setFilterListChanged(true);
  EXPECT_EQ(trayTip(list), "Tessik - Tidy");
  list.setFilterListFileName("/home/ann/" + std::string(80, 'n') + ".fll");
  EXPECT_EQ(trayTip(list), "Tessik - " + QString(54, QLatin1Char('n')));

  EXPECT_EQ(window->tasks().trayIcon().tip(), "Tessik");
  doc().setFilterListFileName("/tmp/Clean up.fll");
  EXPECT_EQ(window->tasks().trayIcon().tip(), "Tessik - Clean up");
  doc().setFilterListFileName({});
  EXPECT_EQ(window->tasks().trayIcon().tip(), "Tessik - Clean up");
}

} // namespace
} // namespace tessik
