#include "ui/editor_notebook.h"

// The page's values: what the entries put in and read back, byte for byte.

#include "ui/ansi_text.h"
#include "ui/page_rules.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

namespace tessik {

namespace {

// Expects text from a QPlainTextEdit, which separates lines with a bare LF. A CR LF already in the
// text would become CR CR LF.
QString memoText(const QString& widgetText) {
  // A memo's lines end in CR LF in the entries.
  QString text = widgetText;
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

// The two roles do for a grid cell what shownBytes and shownText do for a field: the first keeps
// the bytes the program put in, the second the text the cell then showed.
constexpr int kBytesRole = Qt::UserRole;
constexpr int kShownRole = Qt::UserRole + 1;

} // namespace

// Returns null for an unknown name, which the public accessors turn into an empty result or no
// action.
TQtEditorPage::Control* TQtEditorPage::find(std::string_view name) {
  auto it = controls.find(name);
  return it == controls.end() ? nullptr : &it->second;
}

const TQtEditorPage::Control* TQtEditorPage::find(std::string_view name) const {
  auto it = controls.find(name);
  return it == controls.end() ? nullptr : &it->second;
}

QWidget* TQtEditorPage::control(std::string_view name) const {
  const Control* c = find(name);
  return c ? c->widget : nullptr;
}

QLabel* TQtEditorPage::captionLabel(std::string_view name) const {
  auto it = captions.find(name);
  return it == captions.end() ? nullptr : it->second;
}

// Spin boxes and grids have no single text and give an empty string; their contents are read
// through value and cell.
QString TQtEditorPage::widgetText(const Control& c) const {
  switch (c.kind) {
  case ControlKind::Edit:
    return static_cast<QLineEdit*>(c.widget)->text();
  case ControlKind::Memo:
    return static_cast<QPlainTextEdit*>(c.widget)->toPlainText();
  case ControlKind::Label:
    return static_cast<QLabel*>(c.widget)->text();
  case ControlKind::CheckBox:
  case ControlKind::RadioButton:
  case ControlKind::Button:
    return static_cast<QAbstractButton*>(c.widget)->text();
  case ControlKind::RadioGroup:
    return static_cast<QGroupBox*>(c.widget)->title();
  case ControlKind::ComboBox:
    return static_cast<QComboBox*>(c.widget)->currentText();
  default:
    return {};
  }
}

void TQtEditorPage::showLabelText(QLabel& label, const QString& text) {
  label.setText(text);
  // A message (a warning, a problem) is there only while it says something; a caption that
  // names a field keeps its place.
  if (label.buddy() == nullptr) {
    label.setVisible(!text.isEmpty());
  }
}

void TQtEditorPage::putWidgetText(Control& c, const QString& text) {
  QSignalBlocker block(c.widget);
  switch (c.kind) {
  case ControlKind::Edit:
    static_cast<QLineEdit*>(c.widget)->setText(text);
    break;
  case ControlKind::Memo:
    static_cast<QPlainTextEdit*>(c.widget)->setPlainText(text);
    break;
  case ControlKind::Label:
    showLabelText(*static_cast<QLabel*>(c.widget), text);
    break;
  case ControlKind::CheckBox:
  case ControlKind::RadioButton:
  case ControlKind::Button:
    static_cast<QAbstractButton*>(c.widget)->setText(text);
    break;
  case ControlKind::RadioGroup:
    static_cast<QGroupBox*>(c.widget)->setTitle(text);
    break;
  default:
    break;
  }
}

// File names are decoded with the file system's encoding, not the code page, so that a name with
// characters outside Windows-1252 is shown correctly.
QString TQtEditorPage::shownForm(const Control& c, std::string_view bytes) {
  if (c.fileName) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  return fromAnsi(bytes);
}

// The reverse of shownForm, used for text the user has changed. File names return to the file
// system's encoding; the rest becomes code page bytes, with '?' for what does not fit.
std::string TQtEditorPage::storedForm(const Control& c, const QString& text) {
  if (c.fileName) {
    return QFile::encodeName(text).toStdString();
  }
  return toAnsi(c.kind == ControlKind::Memo ? memoText(text) : text);
}

std::string TQtEditorPage::text(std::string_view name) const {
  const Control* c = find(name);
  if (!c) {
    return {};
  }
  // What the program put in comes back as it was until the user edits it, whatever the widget
  // made of it.
  QString shown = widgetText(*c);
  // For example, a memo given "a", LF, "b" would convert to "a", CR LF, "b"; while its text is
  // unchanged, the original bytes are returned instead. The comparison is by content, so an edit
  // that the user takes back also restores them.
  if (c->hasShown && shown == c->shownText) {
    return c->shownBytes;
  }
  return storedForm(*c, shown);
}

void TQtEditorPage::setText(std::string_view name, std::string_view text) {
  Control* c = find(name);
  if (!c) {
    return;
  }
  putWidgetText(*c, shownForm(*c, text));
  c->shownBytes.assign(text);
  // Read back from the widget rather than taken from the input, because text compares against what
  // the widget holds.
  c->shownText = widgetText(*c);
  c->hasShown = true;
}

// Puts text in as if the user had typed it. Setting the text alone would not emit textEdited. The
// remembered pair is left alone, so text notices the difference and converts the new contents.
void TQtEditorPage::setUserText(std::string_view name, const QString& text) {
  Control* c = find(name);
  if (!c || c->kind != ControlKind::Edit) {
    return;
  }
  auto* edit = static_cast<QLineEdit*>(c->widget);
  edit->setText(text);
  // The edit's own change handler runs, as for typing.
  emit edit->textEdited(text);
}

bool TQtEditorPage::checked(std::string_view name) const {
  const Control* c = find(name);
  if (!c || (c->kind != ControlKind::CheckBox && c->kind != ControlKind::RadioButton)) {
    return false;
  }
  return static_cast<QAbstractButton*>(c->widget)->isChecked();
}

// Radio buttons directly on a page share a parent and so exclude one another: switching one on
// switches its siblings off.
void TQtEditorPage::setChecked(std::string_view name, bool on) {
  Control* c = find(name);
  if (!c || (c->kind != ControlKind::CheckBox && c->kind != ControlKind::RadioButton)) {
    return;
  }
  auto* button = static_cast<QAbstractButton*>(c->widget);
  QSignalBlocker block(button);
  if (c->kind == ControlKind::RadioButton && !on) {
    // An exclusive radio button cannot be cleared directly.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  } else {
    button->setChecked(on);
  }
}

int TQtEditorPage::widgetValue(const Control& c) const {
  switch (c.kind) {
  case ControlKind::SpinEdit:
    return static_cast<QSpinBox*>(c.widget)->value();
  case ControlKind::ComboBox:
    return static_cast<QComboBox*>(c.widget)->currentIndex();
  case ControlKind::RadioGroup:
    return c.group->checkedId();
  default:
    return 0;
  }
}

// A group of 3 items set to 7 shows nothing checked, so its widget value is -1, yet 7 is returned.
// Once the user picks item 1, the widget value differs from the remembered -1 and 1 is returned.
int TQtEditorPage::value(std::string_view name) const {
  const Control* c = find(name);
  if (!c) {
    return 0;
  }
  int shown = widgetValue(*c);
  // An item index the program put in comes back unchanged, even one the widget cannot show.
  if (c->hasShownValue && shown == c->shownWidgetValue) {
    return c->shownValue;
  }
  return shown;
}

void TQtEditorPage::setValue(std::string_view name, int v) {
  Control* c = find(name);
  if (!c) {
    return;
  }
  QSignalBlocker block(c->widget);
  switch (c->kind) {
  case ControlKind::SpinEdit:
    static_cast<QSpinBox*>(c->widget)->setValue(v);
    if (name == "mathsOperand") {
      showOperandBases();
    }
    break;
  case ControlKind::ComboBox:
    static_cast<QComboBox*>(c->widget)->setCurrentIndex(v);
    break;
  case ControlKind::RadioGroup:
    if (QAbstractButton* button = c->group->button(v)) {
      button->setChecked(true);
    } else if (QAbstractButton* on = c->group->checkedButton()) {
      c->group->setExclusive(false);
      on->setChecked(false);
      c->group->setExclusive(true);
    }
    break;
  default:
    break;
  }
  if (c->kind == ControlKind::ComboBox || c->kind == ControlKind::RadioGroup ||
      c->kind == ControlKind::SpinEdit) {
    c->shownValue = v;
    c->shownWidgetValue = widgetValue(*c);
    c->hasShownValue = true;
  }
}

// Changes what value reports without touching the widget. It has an effect only after setValue has
// run, and only while the widget still shows what it showed then.
void TQtEditorPage::keepEntryValue(std::string_view name, int v) {
  Control* c = find(name);
  if (c && c->hasShownValue) {
    c->shownValue = v;
  }
}

void TQtEditorPage::setHint(std::string_view name, std::string_view hint) {
  if (QWidget* w = control(name)) {
    QString text = fromAnsi(hint);
    // The part before the bar is the tool tip: "Clear|Clears the field" gives "Clear". A hint
    // without a bar is used whole.
    w->setToolTip(text.section(QLatin1Char('|'), 0, 0));
    w->setStatusTip(fromAnsi(longHint(hint)));
  }
}

std::string TQtEditorPage::cell(std::string_view name, int column, int row) const {
  const Control* c = find(name);
  if (!c || c->kind != ControlKind::Grid) {
    return {};
  }
  // The parameters are column then row, but the table takes row then column.
  QTableWidgetItem* item = static_cast<QTableWidget*>(c->widget)->item(row, column);
  if (!item) {
    return {};
  }
  // A cell that setCell never filled has no remembered text and is always converted from what it
  // shows.
  if (item->data(kShownRole).isValid() && item->text() == item->data(kShownRole).toString()) {
    QByteArray bytes = item->data(kBytesRole).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return toAnsi(item->text());
}

void TQtEditorPage::setCell(std::string_view name, int column, int row, std::string_view text) {
  Control* c = find(name);
  if (!c || c->kind != ControlKind::Grid) {
    return;
  }
  auto* table = static_cast<QTableWidget*>(c->widget);
  QTableWidgetItem* item = table->item(row, column);
  if (!item) {
    return;
  }
  // Both the text and the two roles would emit cellChanged, so one call would otherwise be
  // reported as several edits.
  QSignalBlocker block(table);
  item->setText(fromAnsi(text));
  item->setData(kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  item->setData(kShownRole, item->text());
  if (row == 0) {
    // The first row is the grid's heading.
    table->setHorizontalHeaderItem(column, new QTableWidgetItem(item->text()));
  }
}

// An unknown name leaves the current page in place.
void TQtEditorPage::activatePage(std::string_view pageName) {
  auto it = pageIndex.find(pageName);
  if (it != pageIndex.end()) {
    setCurrentIndex(it->second);
  }
}

std::string TQtEditorPage::currentPageName() const {
  QWidget* page = currentWidget();
  return page ? page->objectName().toStdString() : std::string();
}

void TQtEditorPage::runHandler(std::string_view handler, bool argument) {
  // The entries name the handlers they run while they fill the page; nothing here reports an
  // edit.
  const QSignalBlocker block(this);
  if (handler == "searchStringChange") {
    showSearchLengths();
  } else if (handler == "columnSpecChanged") {
    showColumnCaptions();
  } else if (handler == "EOLdimming" || handler == "convertFromClick") {
    dimLineEndFields();
  } else if (handler == "mathsOperationChange") {
    limitMathsOperand();
  } else if (handler == "mathsOperandChange") {
    showOperandBases();
  } else if (handler == "setOutputFileStatus") {
    enableOutputFileFields(argument);
  } else if (handler == "changeExtensionClick") {
    enableExtensionEdit(argument);
  } else if (handler == "changeBaseDirClick") {
    enableOutputFolder(argument);
  } else if (handler == "setInputFileStatus") {
    enableInputFileFields(argument);
  }
}

} // namespace tessik
