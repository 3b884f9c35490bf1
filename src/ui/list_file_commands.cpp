#include "ui/list_file_commands.h"

#include "engine/progress_sink.h"
#include "model/list_object.h"
#include "run/run_controller.h"
#include "ui/comments_tab.h"
#include "ui/dialogs.h"
#include "ui/entry_editing.h"
#include "ui/file_name_text.h"
#include "ui/files_tab.h"
#include "ui/main_window.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace tessik {

namespace {

// Filter list files and recipes, read alike; a list is saved as what its name ends in.
const QString kListFilter =
    QStringLiteral("Filter lists (*.fll *.tessik);;Filter list (*.fll);;Recipe (*.tessik)");
const QString kListSaveFilter = QStringLiteral("Filter list (*.fll);;Recipe (*.tessik)");

} // namespace

TListFileCommands::TListFileCommands(TMainWindow& window)
    : TWindowPart(window), commands_(window.document()) {
  auto item = [&](const char* name, const char* caption, const char* hint, const QKeySequence& key,
                  void (TListFileCommands::*handler)()) {
    QAction* a = actions_.add(QString::fromLatin1(name), QString::fromLatin1(caption),
                              QString::fromLatin1(hint), key);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QAction* newList = item("newList", "&New...", "New|Clear all filters, files and comments",
                          QKeySequence::New, &TListFileCommands::newFilterList);
  QAction* open = item("openList", "&Open...", "Open|Open a filter list", QKeySequence::Open,
                       &TListFileCommands::openFilterList);
  QAction* insert = item("insertList", "&Insert...",
                         "Insert|Insert the filters of a filter list before the selected filter",
                         {}, &TListFileCommands::insertFilterList);
  QAction* save = item("saveList", "&Save", "Save|Save the filter list", QKeySequence::Save,
                       &TListFileCommands::saveFilterList);
  item("saveListAs", "Save &as...", "Save the filter list under a new name", {},
       &TListFileCommands::saveFilterListAs);
  actions_.addToolButton(QStringLiteral("newListTool"), QStringLiteral("New"), *newList);
  actions_.addToolButton(QStringLiteral("openListTool"), QStringLiteral("Open"), *open);
  actions_.addToolButton(QStringLiteral("saveListTool"), QStringLiteral("Save"), *save);
  actions_.addToolButton(QStringLiteral("insertListTool"), QStringLiteral("Insert"), *insert);

  TDialogs& dialogs = window.dialogs();
  commands_.ask = [&dialogs](const std::string& question) {
    return answerCode(dialogs.ask(fromFileName(question), TQuestionIcon::Confirmation));
  };
  commands_.chooseSaveFile = [&dialogs](const std::string& start) -> std::optional<std::string> {
    std::optional<QString> path = dialogs.chooseSaveFile(QStringLiteral("Save Filter List"),
                                                         kListSaveFilter, fromFileName(start));
    if (!path) {
      return std::nullopt;
    }
    return toFileName(*path);
  };
  commands_.showError = [&dialogs](const std::string& text) {
    dialogs.showError(fromFileName(text));
  };
  commands_.logError = [&window](const std::string& text) { window.controller().logError(text); };
  commands_.statusText = [&window](const std::string& text) {
    window.statusBarText(fromFileName(text));
  };
  commands_.onHistoryChanged = [this] { rebuildHistoryMenu(); };
}

void TListFileCommands::setHistory(const TFileHistory::Places& places) {
  commands_.history = TFileHistory(places);
}

void TListFileCommands::newFilterList() {
  if (window.dialogs().ask(QStringLiteral("Clear all filters, files and comments - Are you sure?"),
                           TQuestionIcon::Confirmation) != TAnswer::Yes) {
    return;
  }
  TFilterListDocument& doc = window.document();
  window.files().clearFiles();
  window.updateButtons();
  window.statusBarStandardText();
  commitShownEntry(doc);
  doc.resetFilterList();
  window.comments().clearComments();
  doc.setFilterListFileName({});
  doc.setFilterListChanged(false);
  window.editing().showSelectedEntry();
  window.updateButtons();
}

std::optional<std::string> TListFileCommands::chooseListFile(const QString& title) {
  std::optional<QString> path = window.dialogs().chooseFile(title, kListFilter);
  if (!path) {
    return std::nullopt;
  }
  return toFileName(QDir::current().absoluteFilePath(*path));
}

void TListFileCommands::openFilterList() {
  if (std::optional<std::string> path = chooseListFile(QStringLiteral("Open Filter List"))) {
    commands_.open(*path);
    window.showDocument();
  }
}

void TListFileCommands::insertFilterList() {
  if (std::optional<std::string> path = chooseListFile(QStringLiteral("Insert Filter List"))) {
    commands_.insert(*path);
    window.editing().showRows();
    window.updateButtons();
  }
}

void TListFileCommands::saveFilterList() {
  commands_.save();
  window.editing().showRows();
}

void TListFileCommands::saveFilterListAs() {
  commands_.saveAs();
  window.editing().showRows();
}

void TListFileCommands::rebuildHistoryMenu() {
  QMenu& file = window.fileMenu();
  for (QAction* item : historyItems) {
    file.removeAction(item);
    delete item;
  }
  historyItems.clear();
  // History items go before the separator above "E&xit".
  const QList<QAction*> items = file.actions();
  const qsizetype exit = items.indexOf(window.action(QStringLiteral("exit")));
  QAction* before = exit > 0 ? items[exit - 1] : nullptr;
  for (std::size_t place = 0; place < commands_.history.size(); ++place) {
    if (place == 0) {
      auto* separator = new QAction(&file);
      separator->setSeparator(true);
      file.insertAction(before, separator);
      historyItems.push_back(separator);
    }
    const QString path = fromFileName(commands_.history[place]);
    auto* item = new QAction(QStringLiteral("&%1 %2").arg(place + 1).arg(path), &file);
    item->setObjectName(QStringLiteral("fileHistory%1").arg(place + 1));
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, item] { openHistoryItem(item); });
    file.insertAction(before, item);
    historyItems.push_back(item);
  }
}

void TListFileCommands::openHistoryItem(QAction* item) {
  // The item may be rebuilt (and deleted) by the load it starts.
  const std::string path = toFileName(item->data().toString());
  commands_.loadFilterList(path, false, true);
  window.showDocument();
}

bool TListFileCommands::mayClose(bool quitWhenDone) {
  return commands_.closeQuery(quitWhenDone);
}

} // namespace tessik
