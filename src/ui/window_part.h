#pragma once

#include "ui/action_collection.h"

#include <QObject>

namespace tessik {

class TMainWindow;

/// One feature of the main window (entry editing, the files tab, runs, tasks, maps, printing,
/// the filter list files, the desktop): it owns its actions and its widgets, as a plug-in owns
/// its action collection, and reaches the document, the dialogs and the runs through the window.
/// The window only places what the parts offer and hands each user action to its part.
class TWindowPart : public QObject {
  Q_OBJECT

public:
  explicit TWindowPart(TMainWindow& window);
  ~TWindowPart() override;

  const TActionCollection& actions() const { return actions_; }

protected:
  TMainWindow& window;
  TActionCollection actions_{*this};
};

/// A part that fills one of the window's tabs: the bottom panel's "Re&move" and "Remove &All"
/// act on the tab in front.
class TTabPart : public TWindowPart {
  Q_OBJECT

public:
  explicit TTabPart(TMainWindow& window);
  ~TTabPart() override;

  virtual void removeSelected() = 0;
  virtual void removeAll() = 0;
};

} // namespace tessik
