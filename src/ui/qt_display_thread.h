#pragma once

#include "run/display_thread.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <map>

namespace tessik {

/// The window's display thread: the runs' tasks go through Qt's event loop of the thread that
/// made it (the user-interface thread), so they take turns with the window's own events.
class TQtDisplayThread : public TDisplayThread {
public:
  TQtDisplayThread();
  ~TQtDisplayThread() override;

  void post(Task task) override;
  TimerId postAfter(std::chrono::milliseconds delay, Task task) override;
  void cancelTimer(TimerId timer) override;
  bool isCurrent() const override;

private:
  QObject context_; // queued tasks and timers die with it
  std::map<TimerId, QPointer<QTimer>> timers_;
  TimerId lastTimer_ = 0;
};

} // namespace tessik
