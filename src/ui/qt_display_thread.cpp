#include "ui/qt_display_thread.h"

#include <QMetaObject>
#include <QThread>

namespace tessik {

TQtDisplayThread::TQtDisplayThread() = default;

TQtDisplayThread::~TQtDisplayThread() = default;

void TQtDisplayThread::post(Task task) {
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

TDisplayThread::TimerId TQtDisplayThread::postAfter(std::chrono::milliseconds delay, Task task) {
  const TimerId id = ++lastTimer_;
  auto* timer = new QTimer(&context_);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, task = std::move(task)] {
    timers_.erase(id);
    timer->deleteLater();
    task();
  });
  timers_.emplace(id, timer);
  timer->start(delay);
  return id;
}

void TQtDisplayThread::cancelTimer(TimerId timer) {
  const auto found = timers_.find(timer);
  if (found == timers_.end())
    return;
  if (QTimer* pending = found->second) {
    pending->stop();
    pending->deleteLater();
  }
  timers_.erase(found);
}

bool TQtDisplayThread::isCurrent() const {
  return QThread::currentThread() == context_.thread();
}

} // namespace tessik
