#include "ui/comments_tab.h"

#include "ui/ansi_text.h"
#include "ui/dialogs.h"
#include "ui/entry_editing.h"
#include "ui/main_window.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>

namespace tessik {

TCommentsTab::TCommentsTab(TMainWindow& window) : TTabPart(window) {
  memo_ = new QPlainTextEdit(&window.tabs());
  memo_->setObjectName(QStringLiteral("comments"));
  memo_->setAccessibleName(QStringLiteral("Comments"));
  window.tabs().addTab(memo_, QStringLiteral("&Comments"));
  connect(memo_, &QPlainTextEdit::textChanged, this, &TCommentsTab::commentsEdited);
}

bool TCommentsTab::isEmpty() const {
  return memo_->document()->isEmpty();
}

void TCommentsTab::showComments() {
  QSignalBlocker block(memo_);
  memo_->setPlainText(fromAnsi(window.document().comments));
}

void TCommentsTab::clearComments() {
  {
    QSignalBlocker block(memo_);
    memo_->clear();
  }
  window.document().comments.clear();
}

void TCommentsTab::commentsEdited() {
  QString text = memo_->toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  window.document().comments = toAnsi(text);
  window.editing().setFilterListChanged(true);
  window.updateButtons();
}

void TCommentsTab::removeSelected() {
  memo_->textCursor().removeSelectedText();
}

void TCommentsTab::removeAll() {
  if (window.dialogs().ask(QStringLiteral("Remove all comments - are you sure?"),
                           TQuestionIcon::Warning) == TAnswer::Yes) {
    memo_->clear();
  }
}

} // namespace tessik
