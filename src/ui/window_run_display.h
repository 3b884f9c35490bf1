#pragma once

#include "run/run_display.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tessik {

class TDialogs;

/// A run's display in the window until the run has a status window of its own: its status and
/// current file go to the status bar, its questions are real questions, and the errors it
/// listed are shown together when it ends.
class TWindowRunDisplay : public TRunDisplay {
public:
  TWindowRunDisplay(TDialogs& dialogs, std::function<void(const QString&)> statusLine);

  void showStatus(const std::string& text) override;
  void showFile(const std::string& file, std::int32_t taskPercent) override;
  void showFileProgress(std::int32_t) override {}
  void showProcessed(std::int32_t) override {}
  void showSkipped(std::int32_t) override {}
  std::int16_t askQuestion(const std::string& question) override;
  void addErrorLine(std::string_view text) override;
  void runFinished() override;

private:
  TDialogs& dialogs;
  std::function<void(const QString&)> statusLine;
  QStringList errors;
};

} // namespace tessik
