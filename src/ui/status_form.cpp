/*
 * Shows each run's progress in a window of its own and carries the user's Cancel back to the run.
 * newRunDisplay makes the window together with the display object the run reports to, and the
 * display forwards each report while the window exists. attachRun gives the window its run, and
 * runFinished clears that pointer and turns Cancel into OK. Finished windows stay on screen until
 * the next run starts, when closeFinished deletes them.
 */
#include "ui/status_form.h"

#include "engine/progress_sink.h"
#include "ui/dialogs.h"
#include "ui/file_label.h"

#include <QCloseEvent>
#include <QFile>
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

// Status and error texts may hold file names, so they are decoded like file names.
QString fileText(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

/// The run's side of a status window: forwards to the window while it exists (the user may close
/// it, which only hides it) and leaves it open when the run ends.
class TStatusFormDisplay : public TRunDisplay {
public:
  TStatusFormDisplay(TTstatusForm* form, TDialogs& dialogs) : form(form), dialogs(dialogs) {}

  // The window needs the pointer for its Cancel button, so it is passed on after the base class
  // has taken it.
  void attachRun(TProgressSink* run) override {
    TRunDisplay::attachRun(run);
    if (form) {
      form->runThread = run;
    }
  }
  void showStatus(const std::string& text) override {
    if (form) {
      form->showStatus(fileText(text));
    }
  }
  void showFile(const std::string& file, std::int32_t taskPercent) override {
    if (form) {
      form->showFile(fileText(file), taskPercent);
    }
  }
  void showFileProgress(std::int32_t percent) override {
    if (form) {
      form->showFileProgress(percent);
    }
  }
  void showProcessed(std::int32_t count) override {
    if (form) {
      form->showProcessed(count);
    }
  }
  void showSkipped(std::int32_t count) override {
    if (form) {
      form->showSkipped(count);
    }
  }
  // The question goes through the dialogs, not the window, so it can still be asked when the
  // window is gone. An answer other than Yes or No counts as cancel.
  std::int16_t askQuestion(const std::string& question) override {
    switch (dialogs.ask(fileText(question), TQuestionIcon::Confirmation)) {
    case TAnswer::Yes:
      return kAnswerYes;
    case TAnswer::No:
      return kAnswerNo;
    default:
      return kAnswerCancel;
    }
  }
  void addErrorLine(std::string_view text) override {
    if (form) {
      form->addErrorLine(text);
    }
  }
  // A notice goes to the status bar, so it does not open the error area, and the next status text
  // replaces it.
  void addNoticeLine(const std::string& text) override { showStatus(text); }
  void runFinished() override {
    TRunDisplay::runFinished();
    if (form) {
      form->finished();
    }
  }
  void close() override {
    if (form) {
      form->close();
    }
  }

private:
  // Becomes null by itself when the window is deleted, which is what the tests above rely on.
  QPointer<TTstatusForm> form;
  TDialogs& dialogs;
};

} // namespace

TTstatusForm::TTstatusForm(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setObjectName(QStringLiteral("statusForm"));
  setWindowTitle(QStringLiteral("Tessik: Processing files..."));
  // The system menu (close) only: no minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  // The designed sizes are for a smaller font than the desktop's: the whole window grows by the
  // ratio the labels need, so every text fits and the proportions stay.
  const QFontMetrics metrics(font());
  // The larger ratio wins and nothing shrinks: a label 111 pixels wide gives 111 / 74 = 1.5, a
  // height of 16 gives about 1.23, and the scale is 1.5.
  scale = std::max({1.0, metrics.horizontalAdvance(QStringLiteral("Files processed:")) / 74.0,
                    metrics.height() / 13.0});

  label(QStringLiteral("Processing file:"), {13, 8, 71, 13}, Qt::AlignRight);
  filename = new TFileLabel(this);
  filename->setObjectName(QStringLiteral("filename"));
  filename->setGeometry(designed({88, 8, 289, 13}));
  label(QStringLiteral("Files processed:"), {8, 26, 76, 13}, Qt::AlignRight);
  processedCount = label(QStringLiteral("0"), {88, 26, 89, 13});
  processedCount->setObjectName(QStringLiteral("processedCount"));
  label(QStringLiteral("Files skipped:"), {20, 44, 64, 13}, Qt::AlignRight);
  skippedCount = label(QStringLiteral("0"), {88, 44, 89, 13});
  skippedCount->setObjectName(QStringLiteral("skippedCount"));
  label(QStringLiteral("File"), {8, 72, 16, 13});
  fileProgress = new QProgressBar(this);
  fileProgress->setObjectName(QStringLiteral("fileProgress"));
  fileProgress->setGeometry(designed({40, 72, 241, 12}));
  label(QStringLiteral("Task"), {8, 88, 24, 13});
  taskProgress = new QProgressBar(this);
  taskProgress->setObjectName(QStringLiteral("taskProgress"));
  taskProgress->setGeometry(designed({40, 88, 241, 12}));
  for (QProgressBar* bar : {fileProgress, taskProgress}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
  }
  cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->setGeometry(designed({288, 72, 88, 25}));
  cancelButton->setDefault(true);
  connect(cancelButton, &QPushButton::clicked, this, &TTstatusForm::cancelButtonClick);

  errors = new QPlainTextEdit(this);
  errors->setObjectName(QStringLiteral("errors"));
  errors->setGeometry(designed({8, 128, 369, 89}));
  errors->setReadOnly(true);
  errors->setLineWrapMode(QPlainTextEdit::NoWrap);
  errors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  errorsLabel = label(QStringLiteral("&Errors"), {8, 112, 27, 13});
  errorsLabel->setObjectName(QStringLiteral("errorsLabel"));
  errorsLabel->setBuddy(errors);
  // The error area stays hidden, and its height is left out of the window, until addErrorLine
  // meets the first error.
  errors->hide();
  errorsLabel->hide();

  statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("statusBar"));
  statusBar->setSizeGripEnabled(false);

  // Without errors the window is the designed one less its error area.
  setFixedSize(designed({0, 0, kWidth, kHeight - kErrorAreaHeight}).size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centred within the available area, which leaves out space the desktop keeps for its panels.
    move(screen->availableGeometry().center() - rect().center());
  }
}

// `bounds` is in design units and is scaled here, so callers pass unscaled numbers.
QLabel* TTstatusForm::label(const QString& text, QRect bounds, Qt::Alignment alignment) {
  auto* l = new QLabel(text, this);
  l->setGeometry(designed(bounds));
  l->setAlignment(alignment | Qt::AlignVCenter);
  return l;
}

// Adding 0.5 before cutting off the fraction rounds to the nearest pixel: at a scale of 1.5, 13
// becomes 20 and 71 becomes 107.
QRect TTstatusForm::designed(QRect bounds) const {
  const auto scaled = [this](int value) { return static_cast<int>(value * scale + 0.5); };
  return {scaled(bounds.x()), scaled(bounds.y()), scaled(bounds.width()), scaled(bounds.height())};
}

int TTstatusForm::errorAreaHeight() const {
  return designed({0, 0, 0, kErrorAreaHeight}).height();
}

// No layout places the status bar, so it is pinned to the bottom edge at every resize, including
// the growth for the first error. The bar must therefore exist before the window gets its size.
void TTstatusForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int barHeight = designed({0, 0, 0, kStatusBarHeight}).height();
  statusBar->setGeometry(0, height() - barHeight, width(), barHeight);
}

void TTstatusForm::showStatus(const QString& text) {
  statusBar->showMessage(text);
}

// `percent` belongs to the whole task; the progress within the file arrives through
// showFileProgress.
void TTstatusForm::showFile(const QString& file, int percent) {
  filename->setFileName(file);
  taskProgress->setValue(percent);
}

void TTstatusForm::showFileProgress(int percent) {
  fileProgress->setValue(percent);
}

void TTstatusForm::showProcessed(int count) {
  processedCount->setText(QString::number(count));
}

void TTstatusForm::showSkipped(int count) {
  skippedCount->setText(QString::number(count));
}

void TTstatusForm::addErrorLine(std::string_view text) {
  const TStatusErrorList::Addition addition = errorList.addErrorLine(text);
  // The window grows once, for the addition that the error list reports as the first. Its size is
  // fixed, so it has to be given a new fixed size to make room for the box.
  if (addition.firstError) {
    setFixedSize(width(), height() + errorAreaHeight());
    errors->show();
    errorsLabel->show();
  }
  for (const std::string& line : addition.lines) {
    errors->appendPlainText(fileText(line));
  }
}

// Clearing runThread keeps later clicks away from a run that is over, and also marks the window as
// one closeFinished may delete.
void TTstatusForm::finished() {
  okKind = true;
  cancelButton->setText(QStringLiteral("&OK"));
  runThread = nullptr;
}

void TTstatusForm::cancelButtonClick() {
  // Until the run has finished, the button only asks it to cancel and the window stays open to
  // show how it ends. With no run attached, a click does nothing.
  if (!okKind) {
    if (runThread) {
      runThread->cancel();
    }
    return;
  }
  close();
}

void TTstatusForm::closeEvent(QCloseEvent* event) {
  // Closing only hides the window (it is not deleted): the next run closes it for good once its
  // run is over.
  event->accept();
}

QString TTstatusForm::statusText() const {
  return statusBar->currentMessage();
}

// The label is the only place the count is kept, so it is read back from the text.
int TTstatusForm::processed() const {
  return processedCount->text().toInt();
}

int TTstatusForm::skipped() const {
  return skippedCount->text().toInt();
}

int TTstatusForm::taskPercent() const {
  return taskProgress->value();
}

// The windows have no parent, so they are deleted here; a pointer that is already null makes the
// delete do nothing.
TStatusForms::~TStatusForms() {
  for (const QPointer<TTstatusForm>& form : forms_) {
    delete form.data();
  }
}

std::unique_ptr<TRunDisplay> TStatusForms::newRunDisplay(TDialogs& dialogs) {
  closeFinished();
  // The display gets only a weak pointer to the window, which is owned through forms_, so either
  // of them may be destroyed first.
  auto* form = new TTstatusForm;
  forms_.emplace_back(form);
  form->show();
  return std::make_unique<TStatusFormDisplay>(form, dialogs);
}

// A window the user closed is merely hidden, so it is still among the results.
std::vector<TTstatusForm*> TStatusForms::forms() const {
  std::vector<TTstatusForm*> open;
  for (const QPointer<TTstatusForm>& form : forms_) {
    if (form) {
      open.push_back(form.data());
    }
  }
  return open;
}

void TStatusForms::closeFinished() {
  // Windows without a run are deleted and dropped from the list in one pass, along with pointers
  // that have become null. A window whose run is still attached stays even while hidden, because
  // reports keep coming to it.
  std::erase_if(forms_, [](const QPointer<TTstatusForm>& form) {
    if (form && form->runThread == nullptr) {
      delete form.data();
      return true;
    }
    return !form;
  });
}

} // namespace tessik
