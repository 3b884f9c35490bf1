/*
 * Fills the part of a menu that lists files and names the folders it lists. The path travels with
 * each action twice, as a property for folderItemPath and inside the click handler, so the caption
 * serves for display only.
 */
#include "ui/folder_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <filesystem>

namespace tessik {

namespace {

constexpr char kPathProperty[] = "tessikPath";

} // namespace

QString folderItemCaption(const std::string& name) {
  QString caption = QFile::decodeName(QByteArray::fromStdString(name));
  // "R&D" becomes "R&&D", which the menu draws as "R&D".
  caption.replace(QLatin1Char('&'), QLatin1String("&&"));
  return caption;
}

std::string folderItemPath(const QAction& item) {
  return item.property(kPathProperty).toByteArray().toStdString();
}

void fillFolderItems(QMenu& menu, int fixedCount, const std::vector<TFolderItem>& items,
                     const std::function<void(const std::string& path)>& onClick) {
  QList<QAction*> actions = menu.actions();
  // `actions` is a copy, so removing from the menu does not shift the indices. deleteLater keeps
  // an action alive until control is back in the event loop, even when its own click led here.
  for (int i = fixedCount; i < actions.size(); ++i) {
    menu.removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  if (fixedCount > 0 && fixedCount <= actions.size()) {
    actions[fixedCount - 1]->setVisible(!items.empty());
  }
  for (const TFolderItem& item : items) {
    QAction* action = menu.addAction(folderItemCaption(item.caption));
    action->setProperty(kPathProperty, QByteArray::fromStdString(item.path));
    action->setStatusTip(QFile::decodeName(QByteArray::fromStdString(item.path)));
    QObject::connect(action, &QAction::triggered, &menu,
                     [onClick, path = item.path] { onClick(path); });
  }
}

std::vector<std::string> menuFolders(TDataKind kind, std::string& problem) {
  std::string user = makeUserDataFolder(kind, problem);
  // A user folder that could not be made is still listed by its path, with the reason left in
  // `problem`.
  if (user.empty()) {
    user = userDataFolder(kind);
  }
  std::string program = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  std::vector<std::string> folders = {user, shippedDataFolder(kind, program)};
  // The items keep full paths, so a later change of the current folder cannot move them.
  for (std::string& folder : folders) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (!error) {
      folder = absolute.string();
    }
  }
  return folders;
}

} // namespace tessik
