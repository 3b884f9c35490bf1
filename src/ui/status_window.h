#pragma once

#include "run/run_display.h"
#include "run/status_error_list.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string_view>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace tessik {

class TDialogs;
class TFileLabel;

/// A run's progress window: the file being processed, the file and task bars, the counts, a
/// status line, Cancel (OK once the run has ended) and the error list, shown from the first
/// error on. Closing it only hides it; it outlives its run. It is a dialog of the window that
/// started the run, which has the keyboard again once it closes.
class TStatusWindow : public QDialog {
  Q_OBJECT

public:
  /// The window's outer size at a 13-pixel font, and the part of its height the error area
  /// takes. The frame those include (a 4-pixel border round it and a 19-pixel caption) is the
  /// desktop's own here, so the window's inside is that much smaller.
  static constexpr int kWidth = 392;
  static constexpr int kHeight = 271;
  static constexpr int kErrorAreaHeight = 114;
  static constexpr int kFrameWidth = 8;
  static constexpr int kFrameHeight = 27;

  explicit TStatusWindow(QWidget* parent = nullptr);

  /// The run that drives the window; null once the run has finished.
  TProgressSink* drivingRun = nullptr;

  void showStatus(const QString& text);
  void showFile(const QString& file, int taskPercent);
  void showFileProgress(int percent);
  void showProcessed(int count);
  void showSkipped(int count);
  /// `text` in the file system's encoding; converted only when it is listed (the first 100).
  void addErrorLine(std::string_view text);
  /// The run has ended: Cancel becomes OK.
  void finished();

  /// How much the first error grows the window: the error area at the window's scale.
  int errorAreaHeight() const;
  int errorCount() const { return errorList.errorCount(); }
  bool cancelIsOk() const { return okKind; }
  TFileLabel& fileLabel() const { return *currentFile; }
  QPlainTextEdit& errorBox() const { return *errors; }
  QPushButton& button() const { return *cancelButton; }
  QStatusBar& statusLine() const { return *statusBar; }
  QProgressBar& taskBar() const { return *taskProgress; }
  QString statusText() const;
  int processed() const;
  int skipped() const;
  int taskPercent() const;

public slots:
  void cancelOrClose();

protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QLabel* label(const QString& text, QRect bounds, Qt::Alignment alignment = Qt::AlignLeft);
  /// A rectangle of the 13-pixel layout at the window's scale.
  QRect scaled(QRect bounds) const;
  /// The status line's height: the layout's at the window's scale, or the font's when taller.
  int statusBarHeight() const;

  TFileLabel* currentFile = nullptr;
  QLabel* processedCount = nullptr;
  QLabel* skippedCount = nullptr;
  QProgressBar* fileProgress = nullptr;
  QProgressBar* taskProgress = nullptr;
  QPushButton* cancelButton = nullptr;
  QLabel* errorsLabel = nullptr;
  QPlainTextEdit* errors = nullptr;
  QStatusBar* statusBar = nullptr;
  TStatusErrorList errorList;
  bool okKind = false;
  double scale = 1.0;
};

/// The status windows of the program's runs. A new run's window closes (deletes) every window
/// whose run has finished; the others stay.
class TStatusWindows {
public:
  TStatusWindows() = default;
  ~TStatusWindows();
  TStatusWindows(const TStatusWindows&) = delete;
  TStatusWindows& operator=(const TStatusWindows&) = delete;

  /// The display of a new run, in a new window over `owner` shown at once; questions go to
  /// `dialogs`.
  std::unique_ptr<TRunDisplay> newRunDisplay(TDialogs& dialogs, QWidget* owner = nullptr);
  /// The windows still open (shown or hidden), oldest first.
  std::vector<TStatusWindow*> windows() const;
  void closeFinished();

private:
  std::vector<QPointer<TStatusWindow>> windows_;
};

} // namespace tessik
