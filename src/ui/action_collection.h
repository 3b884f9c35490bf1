#pragma once

#include <QKeySequence>
#include <QString>
#include <vector>

class QAction;
class QObject;

namespace tessik {

/// The actions one part of the window offers, its menu items and tool buttons, each by name. The
/// window places them in its menus and tool bar by those names, and finds them the same way for
/// the shortcuts and the tests.
class TActionCollection {
public:
  explicit TActionCollection(QObject& owner) : owner(owner) {}

  /// A new action owned by the collection's owner. `hint` is "short|long", as the entries' hints
  /// are: the short part is the tool tip, the long one (the whole hint without a '|') the status
  /// bar's text.
  QAction* add(const QString& name, const QString& caption, const QString& hint = {},
               const QKeySequence& shortcut = {});
  /// A tool button named `name` that does what `same` does; `hint` is its tip and picture.
  QAction* addToolButton(const QString& name, const QString& hint, QAction& same);

  /// The action named `name`; null when the collection has none.
  QAction* action(const QString& name) const;
  const std::vector<QAction*>& actions() const { return actions_; }

private:
  QObject& owner;
  std::vector<QAction*> actions_;
};

} // namespace tessik
