#include "model/buffer_byte_entries.h"
#include "model/charset_entry.h"
#include "model/component_stream.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/file_program_entries.h"
#include "model/io_entries.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"
#include "model/pattern_entries.h"
#include "run/run_controller.h"
#include "ui/ansi_text.h"
#include "ui/editor_notebook.h"
#include "ui/entry_list.h"
#include "ui/main_window.h"
#include "ui/support/window_test.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <functional>

namespace tessik {
namespace {

using testing::FakeDialogs;

// Gives count successive byte values starting at first, wrapping from 0xFF to 0x00. With (256,
// 128) the text runs from 0x80 to 0xFF and then from 0x00 to 0x7F; with 255 the one value just
// before first is left out, so (255, 1) has no zero byte.
std::string everyByte(int count = 256, int first = 0) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += static_cast<char>((first + i) & 0xFF);
  }
  return bytes;
}

/// The entry as a filter list file holds it: what must not change.
std::string stored(const TListObject& entry) {
  std::string bytes;
  TStreamWriter writer(bytes);
  entry.writeFields(writer);
  return bytes;
}

class MainWindowTest : public testing::WindowTest {
protected:
  void select(int row) { editing().entryList().setCurrentRow(row); }
  template <class W> W* control(const char* name) {
    return qobject_cast<W*>(notebook().control(name));
  }
  /// Adds an entry and shows it, as choosing it from a menu and clicking it in the list does.
  void addAndSelect(std::unique_ptr<TListObject> entry) {
    editing().addFilter(std::move(entry));
    select(doc().count() - 2);
  }
};

TEST_F(MainWindowTest, StartsWithInputAndOutputUnchanged) {
  ASSERT_EQ(doc().count(), 2);
  EXPECT_EQ(doc().entry(0).className(), "TInputObject");
  EXPECT_EQ(doc().entry(1).className(), "TOutputObject");
  EXPECT_EQ(window->editing().entryList().count(), 2);
  EXPECT_EQ(window->editing().entryList().currentRow(), 1);
  EXPECT_EQ(window->editing().notebook().currentPageName(), "output");
  EXPECT_FALSE(doc().filterListChanged());
  EXPECT_EQ(window->windowTitle(), "Tessik");
  EXPECT_EQ(window->statusText(), "Welcome to Tessik!");
  EXPECT_FALSE(button("removeButton")->isEnabled());
  EXPECT_FALSE(button("removeAllButton")->isEnabled());
  EXPECT_FALSE(button("backButton")->isEnabled());
  EXPECT_TRUE(button("nextButton")->isEnabled());
}

TEST_F(MainWindowTest, NotebookHasEveryPageOfTheModel) {
  ASSERT_EQ(window->editing().notebook().count(), static_cast<int>(editorPages().size()));
  std::size_t declared = 0;
  for (const TEntryKind* kind : entryKinds()) {
    declared += kind->pages.size();
  }
  EXPECT_EQ(window->editing().notebook().count(), static_cast<int>(declared));
  for (const PageLayout& page : editorPages()) {
    for (const ControlLayout& c : page.controls) {
      EXPECT_NE(window->editing().notebook().control(c.name), nullptr)
          << page.name << " " << c.name;
    }
  }
}

/// The menu (and submenu) path of an action in the menu bar.
QStringList menuPath(QMenuBar* bar, QAction* target) {
  // Searches depth first. It is a std::function captured by reference because the lambda has to
  // call itself. The path holds the menus entered so far and is left standing on success, so an
  // action in a submenu of "&Add" gives "&Add" followed by the submenu's title.
  std::function<bool(QMenu*, QStringList&)> search = [&](QMenu* menu, QStringList& path) {
    for (QAction* a : menu->actions()) {
      // The action's own text is not added: the path names only the menus that lead to it.
      if (a == target) {
        return true;
      }
      if (a->menu()) {
        path << a->menu()->title();
        if (search(a->menu(), path)) {
          return true;
        }
        // The submenu did not hold the action, so its title is taken off again before the next one
        // is tried.
        path.removeLast();
      }
    }
    return false;
  };
  for (QAction* top : bar->actions()) {
    // Each top menu starts a new path. Every action on the bar must own a menu, as its title is
    // read without a check.
    QStringList path{top->menu()->title()};
    if (search(top->menu(), path)) {
      return path;
    }
  }
  // An empty path means the action is on no menu, and it differs from every expected path, since
  // those begin with a menu caption.
  return {};
}

TEST_F(MainWindowTest, EveryMenuItemAddsItsKindWithItsCaption) {
  std::span<const TMenuItem> items = menuItems();
  EXPECT_EQ(window->action(QStringLiteral("addEntry%1").arg(items.size())), nullptr);
  int expectedCount = 2;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuItem& item = items[i];
    SCOPED_TRACE(std::string(item.caption));
    QAction* a = window->action(QStringLiteral("addEntry%1").arg(i));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), fromAnsi(item.caption));
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
    QStringList path{fromAnsi(menuCaption(item.menu))};
    if (!item.submenu.empty()) {
      path << fromAnsi(item.submenu);
    }
    EXPECT_EQ(menuPath(window->menuBar(), a), path);

    a->trigger();
    ++expectedCount;
    ASSERT_EQ(doc().count(), expectedCount);
    // The new entry goes just before the output entry, which stays selected and shown.
    int row = expectedCount - 2;
    const TListObject& added = doc().entry(row);
    EXPECT_EQ(&added.kind(), item.kind);
    EXPECT_EQ(doc().rowText(row), newEntry(item, testing::settingsFile())->title());
    EXPECT_EQ(window->editing().entryList().item(row)->text(), fromAnsi(doc().rowText(row)));
    EXPECT_EQ(doc().selectedIndex(), expectedCount - 1);
    EXPECT_EQ(window->editing().notebook().currentPageName(), "output");
    EXPECT_TRUE(doc().filterListChanged());
  }
}

TEST_F(MainWindowTest, ToolButtonsAddWhatTheirMenuItemsAdd) {
  struct Case {
    const char* name;
    const char* className;
  };
  const Case cases[] = {{"searchTool", "TSearchObject"},
                        {"lineEndsTool", "TEOLObject"},
                        {"sortTool", "TSortObject"},
                        {"lineNumbersTool", "TLineNumberObject"},
                        {"emailAddressesTool", "TDescriptionObject"},
                        {"centreTool", "TNumberObject"},
                        {"rightJustifyTool", "TNumberObject"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAction* a = window->action(QString::fromLatin1(c.name));
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_EQ(doc().entry(doc().count() - 2).className(), c.className);
  }
  EXPECT_EQ(dynamic_cast<TDescriptionObject&>(doc().entry(5)).id, 28);
  EXPECT_EQ(dynamic_cast<TNumberObject&>(doc().entry(6)).id, 4);
  EXPECT_EQ(dynamic_cast<TNumberObject&>(doc().entry(7)).id, 5);
}

/// Every entry kind with texts that hold every byte value.
struct KindCase {
  const char* className;
  // A factory and not an entry, because the test hands the entry over to the document and needs a
  // fresh one each time.
  std::function<std::unique_ptr<TListObject>()> make;
};

std::vector<KindCase> everyKind() {
  const std::string all = everyByte();
  const std::string shortText = everyByte(255);
  return {
      {"TListObject", [] { return std::make_unique<TListObject>(); }},
      {"TDescriptionObject", [] { return std::make_unique<TDescriptionObject>(28); }},
      {"TNumberObject", [] { return std::make_unique<TNumberObject>(2, testing::settingsFile()); }},
      {"TStringObject",
       [all] {
         auto e = std::make_unique<TStringObject>(0, testing::settingsFile());
         e->text = all;
         return e;
       }},
      {"TLineNumberObject",
       [] { return std::make_unique<TLineNumberObject>(testing::settingsFile()); }},
      {"TDeleteColumnsObject",
       [] { return std::make_unique<TDeleteColumnsObject>(testing::settingsFile()); }},
      {"THeadTailObject",
       [] { return std::make_unique<THeadTailObject>(testing::settingsFile()); }},
      {"TSortObject", [] { return std::make_unique<TSortObject>(testing::settingsFile()); }},
      {"TMathsObject", [] { return std::make_unique<TMathsObject>(testing::settingsFile()); }},
      {"TSearchObject",
       [all] {
         auto e = std::make_unique<TSearchObject>(testing::settingsFile());
         e->searchString = all;
         e->replaceString = everyByte(256, 128);
         return e;
       }},
      {"TEOLObject", [] { return std::make_unique<TEOLObject>(testing::settingsFile()); }},
      {"TDuplicateObject",
       [] { return std::make_unique<TDuplicateObject>(1, testing::settingsFile()); }},
      {"TSplitObject", [] { return std::make_unique<TSplitObject>(testing::settingsFile()); }},
      {"TMergeObject",
       [all] {
         auto e = std::make_unique<TMergeObject>(2, testing::settingsFile());
         e->fileName = all;
         return e;
       }},
      {"TExecuteObject",
       [all] {
         auto e = std::make_unique<TExecuteObject>(testing::settingsFile());
         e->commandLine = all;
         e->fileFromProgram = everyByte(256, 10);
         e->fileForProgram = everyByte(256, 13);
         return e;
       }},
      {"TCommentObject",
       [all] {
         auto e = std::make_unique<TCommentObject>(testing::settingsFile());
         e->listText = all;
         e->comment = everyByte(256, 13);
         return e;
       }},
      {"TPatternObject",
       [all] {
         auto e = std::make_unique<TPatternObject>(TPatternMode::Replace, testing::settingsFile());
         e->pattern = all;
         e->replacement = everyByte(256, 128);
         e->firstMatchOnly = true;
         return e;
       }},
      {"TPatternObject",
       [all] {
         auto e = std::make_unique<TPatternObject>(TPatternMode::Remove, testing::settingsFile());
         e->pattern = all;
         e->ignoreCase = true;
         return e;
       }},
      {"TInsertColumnObject",
       [all] {
         auto e = std::make_unique<TInsertColumnObject>(testing::settingsFile());
         e->insertStr = all;
         return e;
       }},
      {"TUserObject",
       [] {
         auto e = std::make_unique<TUserObject>(testing::settingsFile());
         for (int n = 0; n < 256; ++n) {
           e->map[n] = everyByte(255, n);
         }
         return e;
       }},
      {"TInputObject", [] { return std::make_unique<TInputObject>(testing::settingsFile()); }},
      {"TCharsetObject",
       [shortText] {
         auto e = std::make_unique<TCharsetObject>(testing::settingsFile());
         e->fromCharset = shortText;
         e->toCharset = "UTF-16LE-BOM";
         e->onError = 1;
         return e;
       }},
      {"TOutputObject",
       [shortText] {
         auto e = std::make_unique<TOutputObject>(testing::settingsFile());
         e->newExtension = shortText;
         e->newBaseDir = everyByte(255, 1);
         e->changeExtension = true;
         e->outputToFile = true;
         return e;
       }},
  };
}

TEST_F(MainWindowTest, TableCoversEveryEntryKind) {
  std::vector<KindCase> kinds = everyKind();
  for (const TEntryKind* kind : entryKinds()) {
    const std::string_view name = kind->className;
    bool found = std::any_of(kinds.begin(), kinds.end(),
                             [name](const KindCase& k) { return k.className == name; });
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(MainWindowTest, ShowingThenCommittingLeavesEveryKindByteIdentical) {
  for (const KindCase& kind : everyKind()) {
    SCOPED_TRACE(kind.className);
    window->afterCreate();
    commitShownEntry(doc());
    std::unique_ptr<TListObject> entry = kind.make();
    ASSERT_EQ(entry->className(), kind.className);
    int row = 1;
    if (entry->className() == "TInputObject") {
      row = 0;
    } else if (entry->className() == "TOutputObject") {
      row = 1;
    }
    std::string before = stored(*entry);
    std::string title = entry->title();
    TListObject* held = entry.get();
    if (row == 0 || entry->className() == "TOutputObject") {
      // The list's own ends are replaced in place.
      std::vector<std::unique_ptr<TListObject>> rows;
      doc().clearEntries();
      doc().appendEntry(row == 0 ? std::move(entry)
                                 : std::make_unique<TInputObject>(testing::settingsFile()));
      doc().appendEntry(row == 0 ? std::make_unique<TOutputObject>(testing::settingsFile())
                                 : std::move(entry));
    } else {
      doc().insertEntry(row, std::move(entry));
    }
    doc().setSelectedIndex(-1);
    window->editing().showRows();
    int other = row == 0 ? doc().count() - 1 : 0;
    select(other);
    select(row);
    ASSERT_TRUE(held->shownOnPage);
    if (!held->pageName().empty()) {
      EXPECT_EQ(window->editing().notebook().currentPageName(), held->pageName());
    }
    select(other);
    EXPECT_FALSE(held->shownOnPage);
    EXPECT_EQ(stored(*held), before);
    EXPECT_EQ(doc().rowText(row), title);
    EXPECT_FALSE(doc().filterListChanged());
    EXPECT_EQ(window->windowTitle(), "Tessik");
  }
}

TEST_F(MainWindowTest, ItemsOutsideTheirRangeSurviveShowing) {
  auto entry = std::make_unique<TEOLObject>(testing::settingsFile());
  entry->convertFrom = 9;
  entry->convertTo = -3;
  auto maths = std::make_unique<TMathsObject>(testing::settingsFile());
  maths->operation = 40;
  std::string eolBefore = stored(*entry);
  std::string mathsBefore = stored(*maths);
  TListObject* eol = entry.get();
  TListObject* held = maths.get();
  doc().insertEntry(1, std::move(entry));
  doc().insertEntry(2, std::move(maths));
  window->editing().showRows();
  select(1);
  select(2);
  select(0);
  EXPECT_EQ(stored(*eol), eolBefore);
  EXPECT_EQ(stored(*held), mathsBefore);
  EXPECT_FALSE(doc().filterListChanged());
}

TEST_F(MainWindowTest, TextsShowAsTheirCodePageCharacters) {
  auto entry = std::make_unique<TStringObject>(0, testing::settingsFile());
  entry->text = "caf\xE9 \x80 \x9D";
  addAndSelect(std::move(entry));
  EXPECT_EQ(control<QLineEdit>("stringField")->text(),
            QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xC2\x9D"));
  EXPECT_EQ(window->editing().entryList().item(1)->text().contains(QChar(0x00E9)), true);
}

TEST_F(MainWindowTest, AddingWithTheInputEntrySelectedGoesAfterIt) {
  select(0);
  EXPECT_EQ(window->editing().notebook().currentPageName(), "input");
  window->editing().addFilter(std::make_unique<TSortObject>(testing::settingsFile()));
  ASSERT_EQ(doc().count(), 3);
  EXPECT_EQ(doc().entry(0).className(), "TInputObject");
  EXPECT_EQ(doc().entry(1).className(), "TSortObject");
  EXPECT_EQ(doc().entry(2).className(), "TOutputObject");
  EXPECT_EQ(doc().selectedIndex(), 2);
  EXPECT_EQ(window->editing().entryList().currentRow(), 2);
  EXPECT_EQ(window->windowTitle(), "Tessik (modified)");
}

TEST_F(MainWindowTest, DragMovesOnlyMiddleRowsToMiddlePlaces) {
  window->editing().addFilter(std::make_unique<TSortObject>(testing::settingsFile()));
  window->editing().addFilter(std::make_unique<TEOLObject>(testing::settingsFile()));
  doc().setFilterListChanged(false);
  TEntryList& list = window->editing().entryList();
  ASSERT_TRUE(list.canMove);
  EXPECT_FALSE(list.canMove(3, 1)) << "the output entry";
  EXPECT_FALSE(list.canMove(0, 1)) << "the input entry";
  EXPECT_FALSE(list.canMove(1, 0)) << "onto the input entry";
  EXPECT_FALSE(list.canMove(1, 3)) << "onto the output entry";
  EXPECT_FALSE(list.canMove(1, 4)) << "below the output entry";
  EXPECT_TRUE(list.canMove(2, 1));
  // A point below the last row is the place after it.
  EXPECT_EQ(list.dropPosition(QPoint(5, list.viewport()->height() - 2)), 4);
  EXPECT_EQ(list.dropPosition(list.visualItemRect(list.item(1)).center()), 1);

  EXPECT_FALSE(window->editing().dropEntry(3, 1));
  EXPECT_FALSE(doc().filterListChanged());
  EXPECT_TRUE(window->editing().dropEntry(2, 1));
  EXPECT_EQ(doc().entry(1).className(), "TEOLObject");
  EXPECT_EQ(doc().entry(2).className(), "TSortObject");
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_EQ(list.item(1)->text(), fromAnsi(doc().entry(1).title()));
  EXPECT_EQ(window->editing().notebook().currentPageName(), "eol");
  EXPECT_TRUE(doc().filterListChanged());
}

TEST_F(MainWindowTest, RemoveAndRemoveAllAskFirst) {
  window->editing().addFilter(std::make_unique<TSortObject>(testing::settingsFile()));
  select(1);
  EXPECT_TRUE(button("removeButton")->isEnabled());
  EXPECT_TRUE(button("removeAllButton")->isEnabled());
  QTest::keyClick(&window->editing().entryList(), Qt::Key_Delete);
  ASSERT_EQ(doc().count(), 2);
  EXPECT_EQ(doc().selectedIndex(), 1);
  EXPECT_EQ(window->editing().notebook().currentPageName(), "output");
  EXPECT_FALSE(button("removeButton")->isEnabled());

  window->editing().addFilter(std::make_unique<TSortObject>(testing::settingsFile()));
  doc().setFilterListFileName("/tmp/Kept.fll");
  dialogs.answers = {TAnswer::No};
  button("removeAllButton")->click();
  EXPECT_EQ(doc().count(), 3);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], "Remove all filters - are you sure?");
  EXPECT_EQ(dialogs.icons[0], TQuestionIcon::Warning);
  dialogs.answers = {TAnswer::Yes};
  button("removeAllButton")->click();
  EXPECT_EQ(doc().count(), 2);
  EXPECT_FALSE(doc().filterListChanged());
  EXPECT_EQ(window->windowTitle(), "Tessik");
  EXPECT_EQ(window->editing().entryList().count(), 2);
}

TEST_F(MainWindowTest, CommentsAreEditedRemovedAndMarkTheList) {
  window->tabs().setCurrentIndex(2);
  EXPECT_TRUE(button("backButton")->isEnabled());
  EXPECT_FALSE(button("nextButton")->isEnabled());
  EXPECT_FALSE(button("removeAllButton")->isEnabled());
  QTest::keyClicks(&window->comments().memo(), "one");
  QTest::keyClick(&window->comments().memo(), Qt::Key_Return);
  QTest::keyClicks(&window->comments().memo(), "tw");
  window->comments().memo().insertPlainText(QString(QChar(0x00E9)));
  EXPECT_EQ(doc().comments, "one\r\ntw\xE9");
  EXPECT_TRUE(doc().filterListChanged());
  EXPECT_TRUE(button("removeAllButton")->isEnabled());
  dialogs.answers = {TAnswer::Yes};
  button("removeAllButton")->click();
  EXPECT_EQ(dialogs.questions.back(), "Remove all comments - are you sure?");
  EXPECT_TRUE(doc().comments.empty());
  button("backButton")->click();
  EXPECT_EQ(window->tabs().currentIndex(), 1);
}

TEST_F(MainWindowTest, ShowingTheDocumentChangesNothing) {
  doc().comments = everyByte(256, 14) + "\r\nlast";
  doc().fileList = {"/tmp/*.txt", "/home/ann/notes.txt"};
  const std::string comments = doc().comments;
  window->showDocument();
  EXPECT_EQ(doc().comments, comments);
  EXPECT_FALSE(doc().filterListChanged());
  EXPECT_EQ(window->files().fileList().count(), 2);
  EXPECT_TRUE(window->comments().memo().toPlainText().endsWith("\nlast"));
  EXPECT_TRUE(button("goButton")->isEnabled());
}

TEST_F(MainWindowTest, FilesAreRemovedFromTheFilesTab) {
  doc().fileList = {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt"};
  window->showDocument();
  window->tabs().setCurrentIndex(1);
  EXPECT_FALSE(button("removeButton")->isEnabled());
  window->files().fileList().item(1)->setSelected(true);
  EXPECT_TRUE(button("removeButton")->isEnabled());
  QTest::keyClick(&window->files().fileList(), Qt::Key_Delete);
  EXPECT_EQ(doc().fileList, (std::vector<std::string>{"/tmp/a.txt", "/tmp/c.txt"}));
  EXPECT_EQ(window->files().fileList().count(), 2);

  dialogs.answers = {TAnswer::Yes};
  button("removeAllButton")->click();
  EXPECT_EQ(dialogs.questions.back(), "Clear all files - Are you sure?");
  EXPECT_EQ(dialogs.icons.back(), TQuestionIcon::Confirmation);
  EXPECT_TRUE(doc().fileList.empty());
  EXPECT_EQ(window->files().fileList().count(), 0);
  EXPECT_FALSE(button("removeAllButton")->isEnabled());
  EXPECT_FALSE(button("goButton")->isEnabled());
  // The entries stay.
  EXPECT_EQ(doc().count(), 2);
}

TEST_F(MainWindowTest, TitleFollowsTheNameAndTheChangedMark) {
  doc().setFilterListFileName("/home/ann/Report.FLL");
  EXPECT_EQ(window->windowTitle(), "Tessik - Report");
  auto entry = std::make_unique<TStringObject>(0, testing::settingsFile());
  window->editing().addFilter(std::move(entry));
  EXPECT_EQ(window->windowTitle(), "Tessik - Report (modified)");
  doc().setFilterListFileName("/home/ann/a.fll.bak");
  EXPECT_EQ(window->windowTitle(), "Tessik - a (modified)");
}

TEST_F(MainWindowTest, OnlyUserEditsMarkTheList) {
  auto entry = std::make_unique<TStringObject>(0, testing::settingsFile());
  entry->text = "x";
  window->editing().addFilter(std::move(entry));
  doc().setFilterListChanged(false);
  select(1);
  select(0);
  select(1);
  EXPECT_FALSE(doc().filterListChanged());
  QTest::keyClicks(control<QLineEdit>("stringField"), "y");
  EXPECT_TRUE(doc().filterListChanged());
  select(0);
  EXPECT_EQ(dynamic_cast<TStringObject&>(doc().entry(1)).text, "xy");
  EXPECT_EQ(window->editing().entryList().item(1)->text(), fromAnsi(doc().entry(1).title()));
}

TEST_F(MainWindowTest, ClearButtonEmptiesTheFieldAsAnEdit) {
  auto entry = std::make_unique<TStringObject>(1, testing::settingsFile());
  entry->text = "head";
  window->editing().addFilter(std::move(entry));
  doc().setFilterListChanged(false);
  select(1);
  qobject_cast<QPushButton*>(window->editing().notebook().control("stringClearButton"))->click();
  EXPECT_TRUE(control<QLineEdit>("stringField")->text().isEmpty());
  EXPECT_TRUE(doc().filterListChanged());
}

TEST_F(MainWindowTest, MathsOperandFollowsTheOperation) {
  addAndSelect(std::make_unique<TMathsObject>(testing::settingsFile()));
  ASSERT_EQ(window->editing().notebook().currentPageName(), "maths");
  auto* operand = control<QSpinBox>("mathsOperand");
  auto* operation = control<QComboBox>("mathsOperation");
  operand->setValue(10);
  EXPECT_EQ(control<QLabel>("operandBases")->text(), "Hex: 0a  Binary: 00001010");
  EXPECT_TRUE(doc().filterListChanged());

  operation->setCurrentIndex(8);
  emit operation->activated(8);
  EXPECT_FALSE(operand->isEnabled());
  operation->setCurrentIndex(11);
  emit operation->activated(11);
  EXPECT_TRUE(operand->isEnabled());
  EXPECT_EQ(operand->maximum(), 7);
  EXPECT_EQ(operand->value(), 7);
  operation->setCurrentIndex(5);
  emit operation->activated(5);
  EXPECT_EQ(operand->maximum(), 255);
  select(0);
  auto& maths = dynamic_cast<TMathsObject&>(doc().entry(1));
  EXPECT_EQ(maths.operation, 5);
  EXPECT_EQ(maths.operand, 7);
}

TEST_F(MainWindowTest, SearchTextsShowLengthsAndWarnings) {
  auto entry = std::make_unique<TSearchObject>(testing::settingsFile());
  entry->searchString = "ab";
  entry->replaceString = "xy";
  addAndSelect(std::move(entry));
  doc().setFilterListChanged(false);
  select(0);
  select(1);
  EXPECT_TRUE(control<QLabel>("mismatchWarning")->text().isEmpty());
  EXPECT_FALSE(doc().filterListChanged());
  QTest::keyClicks(control<QLineEdit>("searchString"), "\\009");
  EXPECT_EQ(window->editing().notebook().captionLabel("searchLength")->text(), "3");
  EXPECT_EQ(control<QLabel>("mismatchWarning")->text(),
            "Warning: Lengths of Search and Replace string do not match");
  EXPECT_TRUE(doc().filterListChanged());
  control<QLineEdit>("searchString")->selectAll();
  QTest::keyClick(control<QLineEdit>("searchString"), Qt::Key_Delete);
  EXPECT_EQ(control<QLabel>("mismatchWarning")->text(), "Error: Search string is blank");
}

TEST_F(MainWindowTest, CommonSplitSizeSetsTheSizeAndReturns) {
  addAndSelect(std::make_unique<TSplitObject>(testing::settingsFile()));
  auto* common = control<QComboBox>("commonSplitSizes");
  common->setCurrentIndex(4);
  emit common->activated(4);
  EXPECT_EQ(control<QSpinBox>("splitSize")->value(), 1457664);
  // The box only offers values to copy into the size field, so it goes back to its prompt, and the
  // same size can be chosen again.
  EXPECT_EQ(common->currentIndex(), 0);
  EXPECT_EQ(common->currentText(), "Choose a common size");
  EXPECT_TRUE(doc().filterListChanged());
}

TEST_F(MainWindowTest, ColumnCaptionsAndLineEndDimming) {
  addAndSelect(std::make_unique<TDeleteColumnsObject>(testing::settingsFile()));
  auto* group = window->editing().notebook().control("locateMethod");
  auto buttons = group->findChildren<QAbstractButton*>();
  ASSERT_EQ(buttons.size(), 5);
  buttons[3]->click();
  EXPECT_EQ(window->editing().notebook().captionLabel("param2Label")->text(), "to End of Line");
  EXPECT_FALSE(window->editing().notebook().control("param2")->isVisibleTo(group->parentWidget()));
  EXPECT_TRUE(doc().filterListChanged());

  addAndSelect(std::make_unique<TEOLObject>(testing::settingsFile()));
  auto from = window->editing().notebook().control("convertFrom")->findChildren<QAbstractButton*>();
  from[4]->click();
  EXPECT_TRUE(window->editing().notebook().control("fixedLineLength")->isEnabled());
  EXPECT_FALSE(window->editing().notebook().control("removeExtraneous")->isEnabled());
  from[1]->click();
  EXPECT_FALSE(window->editing().notebook().control("fixedLineLength")->isEnabled());
  EXPECT_TRUE(window->editing().notebook().control("removeExtraneous")->isEnabled());
}

TEST_F(MainWindowTest, OutputAndInputChoicesDimTheirOptions) {
  doc().setFilterListChanged(false);
  auto* clip =
      qobject_cast<QAbstractButton*>(window->editing().notebook().control("outputToClipRadio"));
  clip->click();
  EXPECT_FALSE(window->editing().notebook().control("testMode")->isEnabled());
  EXPECT_FALSE(window->editing().notebook().control("newExtension")->isEnabled());
  EXPECT_FALSE(doc().filterListChanged());

  select(0);
  EXPECT_FALSE(button("goButton")->isEnabled());
  qobject_cast<QAbstractButton*>(window->editing().notebook().control("clipInputRadio"))->click();
  EXPECT_FALSE(window->editing().notebook().control("skipBinary")->isEnabled());
  EXPECT_TRUE(button("goButton")->isEnabled());
}

TEST_F(MainWindowTest, BrowseButtonsFillTheirFields) {
  addAndSelect(std::make_unique<TMergeObject>(0, testing::settingsFile()));
  dialogs.chosen = QStringLiteral("/tmp/lines.txt");
  qobject_cast<QPushButton*>(window->editing().notebook().control("mergeBrowseButton"))->click();
  EXPECT_EQ(dialogs.questions.back(), "Select a file");
  EXPECT_EQ(control<QLineEdit>("mergeFilename")->text(), "/tmp/lines.txt");
  EXPECT_TRUE(doc().filterListChanged());
  select(0);
  EXPECT_EQ(dynamic_cast<TMergeObject&>(doc().entry(1)).fileName, "/tmp/lines.txt");
}

TEST_F(MainWindowTest, FileNamesAreInTheFileSystemsEncoding) {
  auto entry = std::make_unique<TMergeObject>(0, testing::settingsFile());
  entry->fileName = "/tmp/caf\xC3\xA9.txt";
  addAndSelect(std::move(entry));
  auto* field = control<QLineEdit>("mergeFilename");
  EXPECT_EQ(field->text(), QString::fromUtf8("/tmp/caf\xC3\xA9.txt"));
  dialogs.chosen = QString::fromUtf8("/tmp/\xC3\xBC.txt");
  qobject_cast<QPushButton*>(window->editing().notebook().control("mergeBrowseButton"))->click();
  select(0);
  EXPECT_EQ(dynamic_cast<TMergeObject&>(doc().entry(1)).fileName, "/tmp/\xC3\xBC.txt");
}

TEST_F(MainWindowTest, PasteInAnEscapedFieldEscapesTheClipboard) {
  addAndSelect(std::make_unique<TStringObject>(0, testing::settingsFile()));
  auto* field = control<QLineEdit>("stringField");
  field->clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\\"));
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  // Pasting rewrites the clipboard itself: the tab becomes a backslash with 009 and the backslash
  // is doubled. The field then shows the text in the form it expects to be typed in.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\\009b\\\\");
  EXPECT_EQ(field->text(), "a\\009b\\\\");
}

TEST_F(MainWindowTest, ClipboardWithoutConversionsIsRefused) {
  button("clipboardButton")->click();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "No filters have been specified");
  EXPECT_EQ(controller.runCount, 0);
}

// A pattern typed wrong is reported with RE2's reason as the page is left, and Go refuses the
// list until it is mended.
TEST_F(MainWindowTest, ABadPatternIsReportedOnCommitAndNeverRuns) {
  addAndSelect(std::make_unique<TPatternObject>(TPatternMode::OnlyShow, testing::settingsFile()));
  EXPECT_EQ(window->editing().notebook().currentPageName(), "linepattern");
  auto* field = control<QLineEdit>("linePattern");
  field->clear();
  QTest::keyClicks(field, "(a");
  select(0);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "Invalid pattern '(a': missing ): (a");
  doc().fileList.push_back(folder.filePath("a.txt").toStdString());
  window->updateButtons();
  button("goButton")->click();
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_EQ(dialogs.errors[1],
            "Only show lines matching '(a': Invalid pattern '(a': missing ): (a");
  EXPECT_EQ(controller.runCount, 0);
}

TEST_F(MainWindowTest, GoRunsTheListAndAsksThroughTheDialogs) {
  QString path = folder.filePath("a.txt");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one\r\ntwo\r\n");
  }
  select(0);
  qobject_cast<QAbstractButton*>(window->editing().notebook().control("fileInputRadio"))->click();
  auto* confirm =
      qobject_cast<QAbstractButton*>(window->editing().notebook().control("promptEachfile"));
  if (!confirm->isChecked()) {
    confirm->click();
  }
  select(1);
  auto* test = qobject_cast<QAbstractButton*>(window->editing().notebook().control("testMode"));
  qobject_cast<QAbstractButton*>(window->editing().notebook().control("outputToFileRadio"))
      ->click();
  if (!test->isChecked()) {
    test->click();
  }
  window->editing().addFilter(std::make_unique<TEOLObject>(testing::settingsFile()));
  doc().fileList.push_back(path.toStdString());
  window->updateButtons();
  dialogs.answers = {TAnswer::Yes};
  button("goButton")->click();
  EXPECT_EQ(controller.runCount, 1);
  QDeadlineTimer deadline(20000);
  while (controller.runCount > 0 && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  ASSERT_EQ(controller.runCount, 0);
  ASSERT_FALSE(dialogs.questions.empty());
  EXPECT_TRUE(dialogs.questions[0].endsWith("Process this file?"))
      << dialogs.questions[0].toStdString();
  EXPECT_TRUE(QFile::exists(path + ".tSk"));
}

TEST_F(MainWindowTest, NewAsksAndStartsAfresh) {
  window->editing().addFilter(std::make_unique<TSortObject>(testing::settingsFile()));
  dialogs.answers = {TAnswer::Yes};
  window->action(QStringLiteral("newList"))->trigger();
  EXPECT_EQ(dialogs.questions.back(), "Clear all filters, files and comments - Are you sure?");
  EXPECT_EQ(doc().count(), 2);
  EXPECT_FALSE(doc().filterListChanged());
}

TEST_F(MainWindowTest, MenusHoldTheirItemsAndShortcuts) {
  struct Case {
    const char* name;
    const char* caption;
    QKeySequence key;
  };
  const Case cases[] = {
      {"newList", "&New...", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"openList", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"saveList", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"printList", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"exit", "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4)},
      {"newMap", "&New map", QKeySequence(Qt::CTRL | Qt::Key_U)},
      {"refreshMapList", "&Refresh map list", QKeySequence(Qt::Key_F5)},
      {"userManual", "&User manual", QKeySequence(Qt::Key_F1)},
      {"about", "&About Tessik...", QKeySequence()},
      {"clearClipboard", "Clear cli&pboard", QKeySequence()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAction* a = window->action(QString::fromLatin1(c.name));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), c.caption);
    EXPECT_EQ(a->shortcut(), c.key);
  }
  QStringList bar;
  for (QAction* a : window->menuBar()->actions()) {
    bar << a->text();
  }
  QStringList expected = {"&File", "&Convert", "&Add", "&Remove", "&Email", "&Special", "&Maps"};
  if (!window->tasks().trayIcon().available()) {
    // Without a tray the task menu stands on the menu bar.
    expected << "Tas&ks";
  }
  expected << "&Tools"
           << "&Help";
  EXPECT_EQ(bar, expected);
  int toolButtons = 0;
  for (QAction* a : window->findChildren<QToolBar*>().front()->actions()) {
    toolButtons += a->isSeparator() ? 0 : 1;
  }
  EXPECT_EQ(toolButtons, 15);
}

TEST_F(MainWindowTest, TheFileMenuHoldsTheListFilesPrintingUndoAndExitInOrder) {
  // The parts offer these items; the window places them.
  QStringList items;
  for (QAction* a : window->fileMenu().actions()) {
    items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  }
  EXPECT_EQ(items,
            QStringList({"&New...", "&Open...", "&Insert...", "&Save", "Save &as...", "-",
                         "&Print...", "Printer &setup...", "-", "&Undo last run", "-", "E&xit"}));
}

TEST_F(MainWindowTest, ShortcutsAddEntries) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->editing().entryList().setFocus();
  QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
  ASSERT_EQ(doc().count(), 4);
  EXPECT_EQ(doc().entry(1).className(), "TEOLObject");
  EXPECT_EQ(doc().entry(2).className(), "TSearchObject");
  // Also from inside an edit, whose own Ctrl+E would move to the end of the line.
  select(2);
  control<QLineEdit>("searchString")->setFocus();
  QTest::keyClick(control<QLineEdit>("searchString"), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(doc().count(), 5);
  EXPECT_EQ(doc().entry(2).className(), "TEOLObject");
}

TEST_F(MainWindowTest, HintsGoToTheStatusBar) {
  QStatusTipEvent hint(QStringLiteral("Add line numbers"));
  QCoreApplication::sendEvent(window.get(), &hint);
  EXPECT_EQ(window->statusText(), "Add line numbers");
  // Braces are used because round ones would declare a function here. An empty hint, as Qt sends
  // when the pointer leaves an item, must not wipe the text already shown.
  QStatusTipEvent none{QString()};
  QCoreApplication::sendEvent(window.get(), &none);
  EXPECT_EQ(window->statusText(), "Add line numbers");
}

} // namespace
} // namespace tessik
