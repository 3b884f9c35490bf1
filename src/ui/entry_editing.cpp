#include "ui/entry_editing.h"

#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/io_entries.h"
#include "model/list_object.h"
#include "ui/ansi_text.h"
#include "ui/dialogs.h"
#include "ui/editor_notebook.h"
#include "ui/entry_list.h"
#include "ui/main_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <algorithm>
#include <map>
#include <span>

namespace tessik {

namespace {

/// The tool buttons that add entries, by the tool button hint of their catalogue item.
struct AddingToolButton {
  const char* name;
  const char* hint;
};
constexpr AddingToolButton kToolButtons[] = {
    {"searchTool", "Search and replace"},
    {"lineEndsTool", "Convert end of line characters"},
    {"sortTool", "Sort"},
    {"lineNumbersTool", "Add line numbers"},
    {"emailAddressesTool", "Extract email addresses"},
    {"centreTool", "Centre"},
    {"rightJustifyTool", "Right justify"},
};

} // namespace

TEntryEditing::TEntryEditing(TMainWindow& window) : TTabPart(window) {
  TFilterListDocument& doc = window.document();
  QTabWidget& tabs = window.tabs();
  auto* page = new QWidget(&tabs);
  auto* layout = new QHBoxLayout(page);
  // The user may widen the list for long titles; the page takes what the window gains.
  splitter = new QSplitter(Qt::Horizontal, page);
  splitter->setObjectName(QStringLiteral("entrySplitter"));
  splitter->setAccessibleName(QStringLiteral("Filter list and entry page"));
  splitter->setChildrenCollapsible(false);
  entryList_ = new TEntryList(splitter);
  entryList_->setMinimumWidth(kMinimumListWidth);
  notebook_ = new TQtEditorPage(window.dialogs(), splitter);
  splitter->addWidget(entryList_);
  splitter->addWidget(notebook_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // Wide enough for the usual titles, so a new user sees them whole.
  const int usualTitle = entryList_->fontMetrics().horizontalAdvance(
      QStringLiteral("<file output:test mode,retain date>"));
  setEntryListWidth(std::max(kDefaultListWidth, usualTitle + 2 * entryList_->frameWidth() + 12));
  layout->addWidget(splitter);
  tabs.addTab(page, QStringLiteral("&Filter list"));

  connect(entryList_, &QListWidget::currentRowChanged, this, &TEntryEditing::selectEntry);
  entryList_->canMove = [&doc](int from, int to) { return doc.canMove(from, to); };
  connect(entryList_, &TEntryList::dragStarting, this, [this, &doc] {
    commitShownEntry(doc);
    showRows();
  });
  connect(entryList_, &TEntryList::moveRequested, this, &TEntryEditing::dropEntry);
  connect(entryList_, &TEntryList::deletePressed, this, [&window] { window.removeSelected(); });
  connect(notebook_, &TQtEditorPage::fieldEdited, this, &TEntryEditing::fieldChanged);
  connect(notebook_, &TQtEditorPage::searchTextEdited, this,
          [this] { setFilterListChanged(true); });
  connect(notebook_, &TQtEditorPage::inputModeClicked, this, [&window] { window.updateButtons(); });

  buildAddMenus();
  buildToolButtons();

  doc.setEditorPage(notebook_);
  doc.onEntryProblem = [&window](const std::string& text) {
    window.dialogs().showError(fromAnsi(text));
  };
}

TEntryEditing::~TEntryEditing() {
  window.document().setEditorPage(nullptr);
  window.document().onEntryProblem = nullptr;
}

int TEntryEditing::entryListWidth() const {
  return splitter->sizes().value(0);
}

void TEntryEditing::setEntryListWidth(int width) {
  const int total = std::max(splitter->width(), width + kMinimumListWidth);
  splitter->setSizes({width, std::max(kMinimumListWidth, total - width)});
}

void TEntryEditing::buildAddMenus() {
  // The menus that add entries are the catalogue's menu items, in their order.
  std::span<const TMenuItem> items = menuItems();
  std::map<std::string, QMenu*> menusByName;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuItem& item = items[i];
    std::string menuName(menuCaption(item.menu));
    QMenu*& menu = menusByName[menuName];
    if (!menu) {
      menu = new QMenu(fromAnsi(menuName), &window);
      addMenus_.push_back(menu);
    }
    QMenu* target = menu;
    if (!item.submenu.empty()) {
      QMenu*& sub = menusByName[menuName + "/" + std::string(item.submenu)];
      if (!sub) {
        if (item.separatorBefore) {
          menu->addSeparator();
        }
        sub = menu->addMenu(fromAnsi(item.submenu));
      }
      target = sub;
    } else if (item.separatorBefore) {
      menu->addSeparator();
    }
    QString hint;
    if (item.kind == &TDescriptionObject::entryKind) {
      if (const TConversion* c = findConversion(item.tag)) {
        hint = fromAnsi(c->text).section(QLatin1Char('.'), 0, 0) + QLatin1Char('.');
      }
    }
    if (hint.isEmpty()) {
      hint = fromAnsi(item.caption).remove(QLatin1Char('&')).trimmed();
    }
    QAction* a =
        actions_.add(QStringLiteral("addEntry%1").arg(i), fromAnsi(item.caption),
                     QStringLiteral("|") + hint, QKeySequence(QString::fromLatin1(item.shortcut)));
    connect(a, &QAction::triggered, this,
            [this, &item] { addFilter(newEntry(item, window.settings())); });
    target->addAction(a);
  }
}

void TEntryEditing::buildToolButtons() {
  // Each does what the menu item of its catalogue row does.
  std::span<const TMenuItem> items = menuItems();
  for (const AddingToolButton& tool : kToolButtons) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].toolButton == tool.hint) {
        actions_.addToolButton(QString::fromLatin1(tool.name), QString::fromLatin1(tool.hint),
                               *actions_.action(QStringLiteral("addEntry%1").arg(i)));
      }
    }
  }
}

void TEntryEditing::showRows() {
  TFilterListDocument& doc = window.document();
  QSignalBlocker block(entryList_);
  if (entryList_->count() != doc.count()) {
    entryList_->clear();
    for (int i = 0; i < doc.count(); ++i) {
      entryList_->addItem(QString());
    }
  }
  for (int i = 0; i < doc.count(); ++i) {
    QString text = fromAnsi(doc.rowText(i));
    if (entryList_->item(i)->text() != text) {
      entryList_->item(i)->setText(text);
      // The list is narrow; the whole caption shows on pointing.
      entryList_->item(i)->setToolTip(text);
    }
  }
  entryList_->setCurrentRow(doc.selectedIndex());
}

void TEntryEditing::addFilter(std::unique_ptr<TListObject> entry) {
  window.document().addFilter(std::move(entry));
  window.tabs().setCurrentIndex(static_cast<int>(TWindowTab::FilterList));
  showRows();
  window.updateButtons();
}

void TEntryEditing::showSelectedEntry() {
  tessik::showSelectedEntry(window.document());
  showRows();
}

void TEntryEditing::selectEntry() {
  TFilterListDocument& doc = window.document();
  doc.setSelectedIndex(entryList_->currentRow());
  commitShownEntry(doc);
  window.updateButtons();
  showSelectedEntry();
}

bool TEntryEditing::dropEntry(int from, int to) {
  bool moved = window.document().moveEntry(from, to);
  showRows();
  window.updateButtons();
  return moved;
}

void TEntryEditing::fieldChanged() {
  TListObject* entry = window.document().selectedEntry();
  if (entry && entry->differsFromPage(*notebook_)) {
    setFilterListChanged(true);
  }
  emit listEdited();
}

void TEntryEditing::setFilterListChanged(bool changed) {
  window.document().setFilterListChanged(changed);
  if (changed) {
    emit listEdited();
  }
}

bool TEntryEditing::readsClipboard() const {
  TFilterListDocument& doc = window.document();
  if (doc.count() == 0) {
    return false;
  }
  auto* input = dynamic_cast<TInputObject*>(&doc.entry(0));
  if (!input) {
    return false;
  }
  // The page holds the entry's values only while the entry is shown.
  return input->shownOnPage ? notebook_->checked("clipInputRadio") : !input->inputFromFile;
}

void TEntryEditing::removeSelected() {
  if (window.document().removeSelected()) {
    showRows();
    window.updateButtons();
  }
}

void TEntryEditing::removeAll() {
  if (window.dialogs().ask(QStringLiteral("Remove all filters - are you sure?"),
                           TQuestionIcon::Warning) != TAnswer::Yes) {
    return;
  }
  TFilterListDocument& doc = window.document();
  commitShownEntry(doc);
  doc.resetFilterList();
  showRows();
  window.updateButtons();
}

} // namespace tessik
