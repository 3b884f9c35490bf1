#include "ui/preview_pane.h"

#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "platform/clipboard.h"
#include "platform/path.h"
#include "run/text_preview.h"
#include "ui/qt_clipboard.h"

#include <QBrush>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tessik {

namespace {

bool runsProgram(TFilterListDocument& list) {
  for (int i = 0; i < list.count(); ++i)
    if (dynamic_cast<const TExecuteObject*>(&list.entry(i)))
      return true;
  return false;
}

QString sourceName(const std::optional<std::string>& path) {
  return path ? QFile::decodeName(QByteArray::fromStdString(*path))
              : QStringLiteral("the clipboard");
}

QString endName(const std::string& end) {
  if (end == "\r\n")
    return QStringLiteral("CR LF");
  if (end == "\n")
    return QStringLiteral("LF");
  if (end == "\r")
    return QStringLiteral("CR");
  return QStringLiteral("no line end");
}

// A row whose texts are the same changed its line end: named, or the row would look unchanged.
QString shownText(const TPreviewRow& row, bool before) {
  // A row "abc" that went from CR LF to LF reads "abc  [CR LF]" on the left and "abc  [LF]" on the
  // right.
  QString text = clipboardTextFromBytes(before ? row.before : row.after);
  if (row.changed && row.hasBefore && row.hasAfter && row.before == row.after &&
      row.beforeEnd != row.afterEnd)
    text += QStringLiteral("  [%1]").arg(endName(before ? row.beforeEnd : row.afterEnd));
  return text;
}

} // namespace

TPreviewPane::TPreviewPane(TFilterListDocument& list, QWidget* parent)
    : QWidget(parent), list_(list) {
  setObjectName(QStringLiteral("previewPane"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  // Until the first preview is made.
  status_ = new QLabel(QStringLiteral("Preview"), this);
  status_->setObjectName(QStringLiteral("previewStatus"));
  status_->setTextFormat(Qt::PlainText);
  top->addWidget(status_, 1);
  refreshButton_ = new QPushButton(QStringLiteral("&Refresh"), this);
  refreshButton_->setObjectName(QStringLiteral("previewRefreshButton"));
  refreshButton_->setToolTip(QStringLiteral("Run the list over the previewed text again"));
  top->addWidget(refreshButton_);
  layout->addLayout(top);
  table_ = new QTableWidget(0, 2, this);
  table_->setObjectName(QStringLiteral("previewRows"));
  table_->setAccessibleName(QStringLiteral("Preview"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Before"), QStringLiteral("After")});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setWordWrap(false);
  table_->setFont(QFont(QStringLiteral("monospace")));
  layout->addWidget(table_, 1);

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(kDelayMs);
  connect(timer_, &QTimer::timeout, this, [this] { refresh(false); });
  connect(refreshButton_, &QPushButton::clicked, this, [this] { refresh(true); });
}

void TPreviewPane::setSource(std::optional<std::string> path) {
  path_ = std::move(path);
  schedule();
}

void TPreviewPane::schedule() {
  // Starting a running timer begins its wait again, so calls at 0, 100 and 250 ms lead to one
  // refresh at about 450 ms.
  timer_->start();
}

QString TPreviewPane::statusText() const {
  return status_->text();
}

// On false the status line already holds the reason, so the caller only has to return.
bool TPreviewPane::readSource(std::string& bytes) {
  if (!path_) {
    try {
      bytes = systemClipboard().readText();
    } catch (const std::exception& error) {
      status_->setText(QString::fromUtf8(error.what()));
      return false;
    }
    // Applies the limit used for files, including the one byte extra; taking the smaller size
    // means a short text is never padded.
    bytes.resize(std::min(bytes.size(), kPreviewBytes + 1));
    return true;
  }
  // A wildcard or a folder stands for many files: none of them is the one to show.
  if (hasWildcards(*path_) || isFolder(*path_)) {
    status_->setText(QStringLiteral("%1 names several files: add or select a single file to "
                                    "preview it")
                         .arg(sourceName(path_)));
    // An empty preview removes the previous source's rows, which would otherwise stand under a
    // message about this one.
    showRows(TTextPreview{});
    return false;
  }
  QFile file(sourceName(path_));
  if (!file.open(QIODevice::ReadOnly)) {
    status_->setText(
        QStringLiteral("Cannot read %1: %2").arg(sourceName(path_), file.errorString()));
    showRows(TTextPreview{});
    return false;
  }
  // One byte more than is converted, so the preview knows the file goes on.
  const QByteArray read = file.read(static_cast<qint64>(kPreviewBytes) + 1);
  bytes.assign(read.constData(), static_cast<std::size_t>(read.size()));
  return true;
}

void TPreviewPane::refresh(bool userAsked) {
  // This refresh also serves a pending one, so the timer is stopped and the same work is not done
  // twice.
  timer_->stop();
  // A timed refresh of such a list ends before anything is read or run. The rows already in the
  // table stay until the user presses the button.
  if (!userAsked && runsProgram(list_)) {
    status_->setText(QStringLiteral("The list starts an external program: press Refresh to "
                                    "preview %1")
                         .arg(sourceName(path_)));
    return;
  }
  std::string bytes;
  if (!readSource(bytes))
    return;
  // The open edit has to be stored before the list runs, or the preview would use the entry's
  // earlier settings.
  if (beforePreview)
    beforePreview();
  const TTextPreview preview = previewText(list_, bytes);
  showRows(preview);
  QString text = QStringLiteral("Preview of %1").arg(sourceName(path_));
  if (preview.truncated)
    text += QStringLiteral(" (the first megabyte)");
  // Binary data is told to be changed or unchanged in words. For text only "unchanged" is written,
  // since changes show as marked rows.
  if (preview.binary)
    text += preview.differs ? QStringLiteral(": binary, changed")
                            : QStringLiteral(": binary, unchanged");
  else if (!preview.differs)
    text += QStringLiteral(": unchanged");
  // The status line has room for one error, so only the first is added.
  if (!preview.errors.empty())
    text += QStringLiteral(" - ") + clipboardTextFromBytes(preview.errors.front());
  status_->setText(text);
}

void TPreviewPane::showRows(const TTextPreview& preview) {
  // Repainting is held back while the items are replaced; it must be turned on again at the end,
  // or the table would stop showing changes.
  table_->setUpdatesEnabled(false);
  table_->clearContents();
  table_->setRowCount(static_cast<int>(preview.rows.size()));
  const QBrush marked(palette().color(QPalette::Highlight).lighter(170));
  int row = 0;
  for (const TPreviewRow& line : preview.rows) {
    // A side without a line gets an empty item instead of none, so both cells of an added or
    // removed row can be coloured. The table takes ownership of the items.
    auto* before = new QTableWidgetItem(line.hasBefore ? shownText(line, true) : QString());
    auto* after = new QTableWidgetItem(line.hasAfter ? shownText(line, false) : QString());
    if (line.changed) {
      before->setBackground(marked);
      after->setBackground(marked);
    }
    table_->setItem(row, 0, before);
    table_->setItem(row, 1, after);
    ++row;
  }
  table_->setUpdatesEnabled(true);
}

} // namespace tessik
