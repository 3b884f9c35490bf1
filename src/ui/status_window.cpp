#include "ui/status_window.h"

#include "engine/progress_sink.h"
#include "ui/dialogs.h"
#include "ui/file_label.h"
#include "ui/file_name_text.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>

namespace tessik {

namespace {

constexpr int kStatusBarHeight = 19;

/// The run's side of a status window: forwards to the window while it exists (the user may close
/// it, which only hides it) and leaves it open when the run ends.
class TStatusWindowDisplay : public TRunDisplay {
public:
  TStatusWindowDisplay(TStatusWindow* statusWindow, TDialogs& dialogs)
      : statusWindow(statusWindow), dialogs(dialogs) {}

  void attachRun(TProgressSink* run) override {
    TRunDisplay::attachRun(run);
    if (statusWindow) {
      statusWindow->drivingRun = run;
    }
  }
  void showStatus(const std::string& text) override {
    if (statusWindow) {
      statusWindow->showStatus(fromFileName(text));
    }
  }
  void showFile(const std::string& file, std::int32_t taskPercent) override {
    if (statusWindow) {
      statusWindow->showFile(fromFileName(file), taskPercent);
    }
  }
  void showFileProgress(std::int32_t percent) override {
    if (statusWindow) {
      statusWindow->showFileProgress(percent);
    }
  }
  void showProcessed(std::int32_t count) override {
    if (statusWindow) {
      statusWindow->showProcessed(count);
    }
  }
  void showSkipped(std::int32_t count) override {
    if (statusWindow) {
      statusWindow->showSkipped(count);
    }
  }
  std::int16_t askQuestion(const std::string& question) override {
    return answerCode(dialogs.ask(fromFileName(question), TQuestionIcon::Confirmation));
  }
  void addErrorLine(std::string_view text) override {
    if (statusWindow) {
      statusWindow->addErrorLine(text);
    }
  }
  void addNoticeLine(const std::string& text) override { showStatus(text); }
  void runFinished() override {
    TRunDisplay::runFinished();
    if (statusWindow) {
      statusWindow->finished();
    }
  }
  void close() override {
    if (statusWindow) {
      statusWindow->close();
    }
  }

private:
  QPointer<TStatusWindow> statusWindow;
  TDialogs& dialogs;
};

} // namespace

TStatusWindow::TStatusWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("statusWindow"));
  setWindowTitle(QStringLiteral("Tessik: Processing files..."));
  // The system menu (close) only: no minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  // The layout's sizes are for a smaller font than the desktop's: the whole window grows by the
  // ratio the labels need, so every text fits and the proportions stay.
  const QFontMetrics metrics(font());
  scale = std::max({1.0, metrics.horizontalAdvance(QStringLiteral("Files processed:")) / 74.0,
                    metrics.height() / 13.0});

  label(QStringLiteral("Processing file:"), {13, 8, 71, 13}, Qt::AlignRight);
  currentFile = new TFileLabel(this);
  currentFile->setObjectName(QStringLiteral("currentFile"));
  currentFile->setAccessibleName(QStringLiteral("Processing file"));
  currentFile->setGeometry(scaled({88, 8, 289, 13}));
  label(QStringLiteral("Files processed:"), {8, 26, 76, 13}, Qt::AlignRight);
  processedCount = label(QStringLiteral("0"), {88, 26, 89, 13});
  processedCount->setObjectName(QStringLiteral("processedCount"));
  label(QStringLiteral("Files skipped:"), {20, 44, 64, 13}, Qt::AlignRight);
  skippedCount = label(QStringLiteral("0"), {88, 44, 89, 13});
  skippedCount->setObjectName(QStringLiteral("skippedCount"));
  label(QStringLiteral("File"), {8, 72, 16, 13});
  fileProgress = new QProgressBar(this);
  fileProgress->setObjectName(QStringLiteral("fileProgress"));
  fileProgress->setGeometry(scaled({40, 72, 241, 12}));
  label(QStringLiteral("Task"), {8, 88, 24, 13});
  taskProgress = new QProgressBar(this);
  taskProgress->setObjectName(QStringLiteral("taskProgress"));
  taskProgress->setGeometry(scaled({40, 88, 241, 12}));
  fileProgress->setAccessibleName(QStringLiteral("File"));
  taskProgress->setAccessibleName(QStringLiteral("Task"));
  for (QProgressBar* bar : {fileProgress, taskProgress}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
  }
  cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->setGeometry(scaled({288, 72, 88, 25}));
  cancelButton->setDefault(true);
  connect(cancelButton, &QPushButton::clicked, this, &TStatusWindow::cancelOrClose);

  errors = new QPlainTextEdit(this);
  errors->setObjectName(QStringLiteral("errors"));
  errors->setGeometry(scaled({8, 128, 369, 89}));
  errors->setReadOnly(true);
  errors->setLineWrapMode(QPlainTextEdit::NoWrap);
  errors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  errorsLabel = label(QStringLiteral("&Errors"), {8, 112, 27, 13});
  errorsLabel->setObjectName(QStringLiteral("errorsLabel"));
  errorsLabel->setBuddy(errors);
  errors->hide();
  errorsLabel->hide();

  statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("statusBar"));
  statusBar->setAccessibleName(QStringLiteral("Status"));
  statusBar->setSizeGripEnabled(false);

  // Without errors the window is the layout's inside less its error area, the status line at
  // the font's own height.
  const QSize inside = scaled({0, 0, kWidth - kFrameWidth,
                               kHeight - kFrameHeight - kErrorAreaHeight - kStatusBarHeight})
                           .size();
  setFixedSize(inside.width(), inside.height() + statusBarHeight());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

QLabel* TStatusWindow::label(const QString& text, QRect bounds, Qt::Alignment alignment) {
  auto* l = new QLabel(text, this);
  l->setGeometry(scaled(bounds));
  l->setAlignment(alignment | Qt::AlignVCenter);
  return l;
}

QRect TStatusWindow::scaled(QRect bounds) const {
  const auto scaled = [this](int value) { return static_cast<int>(value * scale + 0.5); };
  return {scaled(bounds.x()), scaled(bounds.y()), scaled(bounds.width()), scaled(bounds.height())};
}

int TStatusWindow::errorAreaHeight() const {
  return scaled({0, 0, 0, kErrorAreaHeight}).height();
}

int TStatusWindow::statusBarHeight() const {
  return std::max(scaled({0, 0, 0, kStatusBarHeight}).height(), statusBar->sizeHint().height());
}

void TStatusWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int barHeight = statusBarHeight();
  statusBar->setGeometry(0, height() - barHeight, width(), barHeight);
}

void TStatusWindow::showStatus(const QString& text) {
  statusBar->showMessage(text);
}

void TStatusWindow::showFile(const QString& file, int percent) {
  currentFile->setFileName(file);
  taskProgress->setValue(percent);
}

void TStatusWindow::showFileProgress(int percent) {
  fileProgress->setValue(percent);
}

void TStatusWindow::showProcessed(int count) {
  processedCount->setText(QString::number(count));
}

void TStatusWindow::showSkipped(int count) {
  skippedCount->setText(QString::number(count));
}

void TStatusWindow::addErrorLine(std::string_view text) {
  const TStatusErrorList::Addition addition = errorList.addErrorLine(text);
  if (addition.firstError) {
    setFixedSize(width(), height() + errorAreaHeight());
    errors->show();
    errorsLabel->show();
  }
  for (const std::string& line : addition.lines) {
    errors->appendPlainText(fromFileName(line));
  }
}

void TStatusWindow::finished() {
  okKind = true;
  cancelButton->setText(QStringLiteral("&OK"));
  drivingRun = nullptr;
}

void TStatusWindow::cancelOrClose() {
  if (!okKind) {
    if (drivingRun) {
      drivingRun->cancel();
    }
    return;
  }
  close();
}

void TStatusWindow::closeEvent(QCloseEvent* event) {
  // Closing only hides the window (it is not deleted): the next run closes it for good once its
  // run is over.
  event->accept();
}

void TStatusWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  giveKeyboardToOwner(*this);
}

QString TStatusWindow::statusText() const {
  return statusBar->currentMessage();
}

int TStatusWindow::processed() const {
  return processedCount->text().toInt();
}

int TStatusWindow::skipped() const {
  return skippedCount->text().toInt();
}

int TStatusWindow::taskPercent() const {
  return taskProgress->value();
}

TStatusWindows::~TStatusWindows() {
  for (const QPointer<TStatusWindow>& statusWindow : windows_) {
    delete statusWindow.data();
  }
}

std::unique_ptr<TRunDisplay> TStatusWindows::newRunDisplay(TDialogs& dialogs, QWidget* owner) {
  closeFinished();
  auto* statusWindow = new TStatusWindow(owner);
  windows_.emplace_back(statusWindow);
  statusWindow->show();
  return std::make_unique<TStatusWindowDisplay>(statusWindow, dialogs);
}

std::vector<TStatusWindow*> TStatusWindows::windows() const {
  std::vector<TStatusWindow*> open;
  for (const QPointer<TStatusWindow>& statusWindow : windows_) {
    if (statusWindow) {
      open.push_back(statusWindow.data());
    }
  }
  return open;
}

void TStatusWindows::closeFinished() {
  std::erase_if(windows_, [](const QPointer<TStatusWindow>& statusWindow) {
    if (statusWindow && statusWindow->drivingRun == nullptr) {
      delete statusWindow.data();
      return true;
    }
    return !statusWindow;
  });
}

} // namespace tessik
