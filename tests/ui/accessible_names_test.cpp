#include "ui/clipboard_viewer.h"
#include "ui/desktop_commands.h"
#include "ui/entry_list.h"
#include "ui/main_window.h"
#include "ui/page_setup_dialog.h"
#include "ui/status_window.h"
#include "ui/support/window_test.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QPrinter>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>

namespace tessik {
namespace {

// The roles a screen reader says by name: what a user operates or reads. Panes, groups without a
// title, separators, scroll bars and grips are announced by their role alone.
bool needsName(QAccessible::Role role) {
  static const std::set<QAccessible::Role> named = {
      QAccessible::Button,       QAccessible::CheckBox,       QAccessible::RadioButton,
      QAccessible::EditableText, QAccessible::SpinBox,        QAccessible::ComboBox,
      QAccessible::List,         QAccessible::ListItem,       QAccessible::Table,
      QAccessible::Cell,         QAccessible::PageTab,        QAccessible::PageTabList,
      QAccessible::ProgressBar,  QAccessible::MenuItem,       QAccessible::PopupMenu,
      QAccessible::StaticText,   QAccessible::StatusBar,      QAccessible::ToolBar,
      QAccessible::Dialog,       QAccessible::Window,         QAccessible::Slider,
      QAccessible::ButtonMenu,   QAccessible::ButtonDropDown, QAccessible::Splitter,
      QAccessible::Tree,         QAccessible::TreeItem,       QAccessible::MenuBar};
  return named.contains(role);
}

// Where an object stands: the object names from the window down.
QString placeOf(QAccessibleInterface* object) {
  QStringList path;
  for (QAccessibleInterface* at = object; at != nullptr; at = at->parent()) {
    QObject* o = at->object();
    path.prepend(o && !o->objectName().isEmpty() ? o->objectName()
                                                 : QString::number(int(at->role()), 16));
    if (o && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
      break;
    }
  }
  return path.join(QLatin1Char('/'));
}

// What a reader meets: the objects shown now, and their names.
void collectUnnamed(QAccessibleInterface* object, QStringList& unnamed, int depth = 0) {
  if (object == nullptr || depth > 40 || object->state().invisible) {
    return;
  }
  if (needsName(object->role()) && object->text(QAccessible::Name).trimmed().isEmpty()) {
    unnamed << placeOf(object) + QStringLiteral(" (role 0x") +
                   QString::number(int(object->role()), 16) + QLatin1Char(')');
  }
  for (int i = 0; i < object->childCount(); ++i) {
    collectUnnamed(object->child(i), unnamed, depth + 1);
  }
}

QStringList unnamedIn(QWidget& window) {
  QStringList unnamed;
  collectUnnamed(QAccessible::queryAccessibleInterface(&window), unnamed);
  return unnamed;
}

class AccessibleNamesTest : public testing::WindowTest {};

#define EXPECT_ALL_NAMED(widget, where)                                                            \
  do {                                                                                             \
    const QStringList unnamed = unnamedIn(widget);                                                 \
    EXPECT_TRUE(unnamed.isEmpty()) << (where) << ": " << unnamed.size() << " unnamed:\n"           \
                                   << unnamed.join(QLatin1Char('\n')).toStdString();               \
  } while (false)

// Every tab, and every entry's page as it shows that entry: one of each menu item's entries. (The
// entries come first: without a screen reader Qt does not tell its cache that the rows changed.)
TEST_F(AccessibleNamesTest, EveryControlOfTheWindowHasAName) {
  for (int i = 0;; ++i) {
    QAction* add = window->action(QStringLiteral("addEntry%1").arg(i));
    if (add == nullptr) {
      break;
    }
    add->trigger();
  }
  ASSERT_GT(doc().count(), 40);
  for (int tab = 0; tab < window->tabs().count(); ++tab) {
    window->tabs().setCurrentIndex(tab);
    EXPECT_ALL_NAMED(*window, "tab " + window->tabs().tabText(tab).toStdString());
  }
  window->tabs().setCurrentIndex(0);
  for (int row = 0; row < doc().count(); ++row) {
    editing().entryList().setCurrentRow(row);
    EXPECT_ALL_NAMED(*window, "the page of " + doc().rowText(row));
  }
}

TEST_F(AccessibleNamesTest, TheStatusWindowIsADialogWithItsTitleAndNamedControls) {
  TStatusWindow status(window.get());
  status.show();
  status.addErrorLine("an error");
  QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&status);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->role(), QAccessible::Dialog);
  EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("Tessik: Processing files..."));
  EXPECT_ALL_NAMED(status, "the status window");
}

TEST_F(AccessibleNamesTest, TheWindowsOtherDialogsNameTheirControls) {
  QPrinter printer;
  TPageSetupDialog setup(printer, window.get());
  setup.show();
  EXPECT_ALL_NAMED(setup, "page setup");
  TClipboardViewer& viewer = window->desktop().showClipboardViewer();
  EXPECT_ALL_NAMED(viewer, "the clipboard viewer");
}

} // namespace
} // namespace tessik
