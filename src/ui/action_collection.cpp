#include "ui/action_collection.h"

#include "ui/ansi_text.h"
#include "ui/page_rules.h"
#include "ui/tool_icons.h"

#include <QAction>

namespace tessik {

QAction* TActionCollection::add(const QString& name, const QString& caption, const QString& hint,
                                const QKeySequence& shortcut) {
  auto* a = new QAction(caption, &owner);
  a->setObjectName(name);
  if (!hint.isEmpty()) {
    a->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    a->setStatusTip(fromAnsi(longHint(toAnsi(hint))));
  }
  if (!shortcut.isEmpty()) {
    a->setShortcut(shortcut);
  }
  actions_.push_back(a);
  return a;
}

QAction* TActionCollection::addToolButton(const QString& name, const QString& hint, QAction& same) {
  QAction* a = add(name, hint, hint);
  a->setIcon(toolIcon(hint));
  QObject::connect(a, &QAction::triggered, &same, &QAction::trigger);
  return a;
}

QAction* TActionCollection::action(const QString& name) const {
  for (QAction* a : actions_) {
    if (a->objectName() == name) {
      return a;
    }
  }
  return nullptr;
}

} // namespace tessik
