#include "ui/editor_notebook.h"

#include "engine/escape_text.h"
#include "model/entry_catalogue.h"
#include "ui/ansi_text.h"
#include "ui/dialogs.h"
#include "ui/page_rules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace tessik {

namespace {

/// Captions the pages show for controls whose layout carries none; the label is named after the
/// control with "Label" appended.
struct Decoration {
  std::string_view control;
  std::string_view caption;
};
constexpr std::array kDecorations = {
    Decoration{"fixedLineLength", "Line &length"},
    Decoration{"firstLineNumber", "&First line number"},
    Decoration{"lineNumberIncrement", "&Increment"},
    Decoration{"param1", "&Start column"},
    Decoration{"param2", "&End column"},
    Decoration{"linesOrBytesCount", "&Count"},
    Decoration{"mathsOperation", "&Operation"},
    Decoration{"mathsOperand", "O&perand"},
    Decoration{"searchString", "&Search for"},
    Decoration{"replaceString", "Replace &with"},
    Decoration{"dupIgnoreLeadingChars", "Ignore &leading characters"},
    Decoration{"splitSize", "&Split size (bytes)"},
    Decoration{"commonSplitSizes", "Co&mmon sizes"},
    Decoration{"mergeFilename", "&File"},
    Decoration{"insertStr", "&Text to insert"},
    Decoration{"insertPos", "&Column"},
    Decoration{"commentFilterComments", "Co&mments"},
};

std::string_view decorationOf(std::string_view control) {
  for (const Decoration& d : kDecorations) {
    if (d.control == control) {
      return d.caption;
    }
  }
  return {};
}

/// The fields where Ctrl+V pastes the clipboard in escaped form.
constexpr std::array<std::string_view, 7> kEscapedFields = {
    "stringField",   "searchString", "replaceString",  "commentFilterListText",
    "mergeFilename", "insertStr",    "userReplacement"};

/// The fields that hold file names or a command line: their bytes are the file system's.
constexpr std::array<std::string_view, 6> kFileNameFields = {
    "mergeFilename",        "commandLine",  "programOutputFilename",
    "programInputFilename", "newExtension", "newBaseDir"};

bool isFileNameField(std::string_view name) {
  return std::find(kFileNameFields.begin(), kFileNameFields.end(), name) != kFileNameFields.end();
}

/// Ctrl+V in a map cell's editor escapes the clipboard too.
class TEscapedPasteDelegate : public QStyledItemDelegate {
public:
  TEscapedPasteDelegate(QObject* filter, QObject* parent)
      : QStyledItemDelegate(parent), filter(filter) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
      editor->installEventFilter(filter);
    }
    return editor;
  }

private:
  QObject* filter;
};

bool isEscapedField(std::string_view name) {
  for (std::string_view f : kEscapedFields) {
    if (f == name) {
      return true;
    }
  }
  return false;
}

QString memoText(const QString& widgetText) {
  // A memo's lines end in CR LF in the entries.
  QString text = widgetText;
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

constexpr int kBytesRole = Qt::UserRole;
constexpr int kShownRole = Qt::UserRole + 1;

} // namespace

TQtEditorPage::TQtEditorPage(TDialogs& dialogs, QWidget* parent)
    : QStackedWidget(parent), dialogs(dialogs) {
  setObjectName(QStringLiteral("Notebook"));
  for (const PageLayout& page : editorPages()) {
    pageIndex[page.name] = addWidget(buildPage(page));
  }
}

TQtEditorPage::~TQtEditorPage() = default;

QWidget* TQtEditorPage::buildPage(const PageLayout& page) {
  auto* widget = new QWidget(this);
  widget->setObjectName(QString::fromStdString(page.name));
  auto* grid = new QGridLayout(widget);
  grid->setColumnStretch(1, 1);
  int row = 0;
  bool stretches = false;
  const auto& list = page.controls;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ControlLayout& c = list[i];
    QWidget* w = makeControl(c, widget);
    const ControlLayout* next = i + 1 < list.size() ? &list[i + 1] : nullptr;
    auto takeBrowse = [&](int column) {
      if (next && next->kind == ControlKind::Button && next->caption == "...") {
        grid->addWidget(makeControl(*next, widget), row, column);
        ++i;
      }
    };
    std::string_view caption =
        c.kind == ControlKind::Edit || c.kind == ControlKind::SpinEdit ||
                c.kind == ControlKind::ComboBox || c.kind == ControlKind::Memo
            ? (c.caption.empty() ? decorationOf(c.name) : std::string_view(c.caption))
            : std::string_view();
    QLabel* label = nullptr;
    if (!caption.empty()) {
      label = new QLabel(fromAnsi(caption), widget);
      label->setBuddy(w);
      label->setObjectName(QString::fromStdString(c.name + "Label"));
      captions[c.name + "Label"] = label;
    }
    switch (c.kind) {
    case ControlKind::Memo:
    case ControlKind::Grid:
      if (label) {
        grid->addWidget(label, row++, 0, 1, 3);
      }
      grid->addWidget(w, row++, 0, 1, 3);
      stretches = true;
      break;
    case ControlKind::Label:
      grid->addWidget(w, row++, 0, 1, 3);
      // A caption label names the field that follows it.
      if (next && (next->kind == ControlKind::Edit || next->kind == ControlKind::SpinEdit)) {
        static_cast<QLabel*>(w)->setBuddy(makeControl(*next, widget));
        grid->addWidget(controls[next->name].widget, row, 0, 1, 2,
                        next->kind == ControlKind::SpinEdit ? Qt::AlignLeft : Qt::Alignment());
        ++i;
        next = i + 1 < list.size() ? &list[i + 1] : nullptr;
        takeBrowse(2);
        ++row;
      }
      break;
    case ControlKind::Edit:
      if (label) {
        grid->addWidget(label, row, 0);
        grid->addWidget(w, row, 1);
      } else {
        grid->addWidget(w, row, 0, 1, 2);
      }
      if (c.name == "searchString" || c.name == "replaceString") {
        auto* length = new QLabel(QStringLiteral("0"), widget);
        std::string name = c.name == "searchString" ? "searchLength" : "replaceLength";
        length->setObjectName(QString::fromStdString(name));
        length->setMinimumWidth(40);
        captions[name] = length;
        grid->addWidget(length, row, 2);
      }
      takeBrowse(2);
      ++row;
      break;
    case ControlKind::CheckBox:
      // A check box that switches the edit after it shares its row.
      if (next && next->kind == ControlKind::Edit && next->caption.empty() &&
          decorationOf(next->name).empty()) {
        grid->addWidget(w, row, 0);
        grid->addWidget(makeControl(*next, widget), row, 1);
        ++i;
        next = i + 1 < list.size() ? &list[i + 1] : nullptr;
        takeBrowse(2);
      } else {
        grid->addWidget(w, row, 0, 1, 3);
      }
      ++row;
      break;
    case ControlKind::Button:
      grid->addWidget(w, row++, 2, Qt::AlignRight);
      break;
    case ControlKind::SpinEdit:
    case ControlKind::ComboBox:
      if (label) {
        grid->addWidget(label, row, 0);
      }
      grid->addWidget(w, row++, label ? 1 : 0, 1, label ? 1 : 2, Qt::AlignLeft);
      break;
    case ControlKind::RadioButton:
    case ControlKind::RadioGroup:
      grid->addWidget(w, row++, 0, 1, 3);
      break;
    }
  }
  if (!stretches) {
    grid->setRowStretch(row, 1);
  }
  return widget;
}

QWidget* TQtEditorPage::makeControl(const ControlLayout& c, QWidget* parent) {
  Control control;
  control.kind = c.kind;
  QString caption = fromAnsi(c.caption);
  switch (c.kind) {
  case ControlKind::Label: {
    auto* label = new QLabel(caption, parent);
    label->setWordWrap(true);
    if (c.name == "mismatchWarning") {
      label->setStyleSheet(QStringLiteral("color: red"));
    }
    control.widget = label;
    break;
  }
  case ControlKind::Edit:
    control.widget = new QLineEdit(parent);
    break;
  case ControlKind::Memo: {
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(c.readOnly);
    if (c.readOnly) {
      memo->setFrameShape(QFrame::NoFrame);
      memo->viewport()->setAutoFillBackground(false);
    }
    control.widget = memo;
    break;
  }
  case ControlKind::CheckBox:
    control.widget = new QCheckBox(caption, parent);
    break;
  case ControlKind::RadioButton:
    control.widget = new QRadioButton(caption, parent);
    break;
  case ControlKind::RadioGroup: {
    auto* box = new QGroupBox(caption.trimmed(), parent);
    auto* layout = new QVBoxLayout(box);
    control.group = new QButtonGroup(box);
    int id = 0;
    for (const std::string& item : c.items) {
      auto* radio = new QRadioButton(fromAnsi(item), box);
      control.group->addButton(radio, id++);
      layout->addWidget(radio);
    }
    control.widget = box;
    break;
  }
  case ControlKind::ComboBox: {
    auto* combo = new QComboBox(parent);
    for (const std::string& item : c.items) {
      combo->addItem(fromAnsi(item));
    }
    control.widget = combo;
    break;
  }
  case ControlKind::SpinEdit: {
    auto* spin = new QSpinBox(parent);
    spin->setRange(c.minValue, c.maxValue);
    spin->setSingleStep(c.step);
    spin->setMinimumWidth(110);
    control.widget = spin;
    break;
  }
  case ControlKind::Grid: {
    auto* table = new QTableWidget(c.rows, c.columns, parent);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setRowHidden(0, true);
    table->setItemDelegate(new TEscapedPasteDelegate(this, table));
    for (int row = 0; row < c.rows; ++row) {
      for (int column = 0; column < c.columns; ++column) {
        auto* item = new QTableWidgetItem;
        if (column < c.columns - 1) {
          // Only the last column is the user's.
          item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
          item->setBackground(table->palette().window());
        }
        table->setItem(row, column, item);
      }
    }
    control.widget = table;
    break;
  }
  case ControlKind::Button:
    control.widget = new QPushButton(caption, parent);
    if (c.caption == "...") {
      control.widget->setMaximumWidth(32);
    }
    break;
  }
  control.widget->setObjectName(QString::fromStdString(c.name));
  control.fileName = isFileNameField(c.name);
  if (c.readOnly && c.kind == ControlKind::Edit) {
    static_cast<QLineEdit*>(control.widget)->setReadOnly(true);
  }
  if (isEscapedField(c.name)) {
    control.widget->installEventFilter(this);
  }
  auto [it, added] = controls.emplace(c.name, std::move(control));
  connectUserEdits(it->first, it->second);
  return it->second.widget;
}

void TQtEditorPage::connectUserEdits(const std::string& name, Control& control) {
  QWidget* w = control.widget;
  switch (control.kind) {
  case ControlKind::Label:
    break;
  case ControlKind::Edit:
    connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this, [this, name] {
      if (name == "searchString" || name == "replaceString") {
        searchStringChange();
        emit searchTextEdited();
      } else if (name != "newExtension" && name != "newBaseDir") {
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::Memo:
    connect(static_cast<QPlainTextEdit*>(w), &QPlainTextEdit::textChanged, this,
            [this] { emit fieldEdited(); });
    break;
  case ControlKind::CheckBox:
    connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, [this, name](bool on) {
      if (name == "changeExtension") {
        changeExtensionClick(on);
      } else if (name == "changeBaseDir") {
        changeBaseDirClick(on);
      } else {
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::RadioButton:
    connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, [this, name] {
      if (name == "fileInputRadio" || name == "clipInputRadio") {
        setInputFileStatus(name == "fileInputRadio");
        emit inputModeClicked();
      } else if (name == "outputToFileRadio" || name == "outputToClipRadio") {
        setOutputFileStatus(name == "outputToFileRadio");
      } else {
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::RadioGroup:
    connect(control.group, &QButtonGroup::idClicked, this, [this, name] {
      if (name == "convertFrom") {
        EOLdimming();
        emit fieldEdited();
      } else if (name == "locateMethod") {
        emit fieldEdited();
        columnSpecChanged();
      } else {
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::ComboBox:
    connect(static_cast<QComboBox*>(w), &QComboBox::activated, this, [this, name](int item) {
      if (name == "commonSplitSizes") {
        commonSplitSizesChange(item);
      } else {
        if (name == "mathsOperation") {
          mathsOperationChange();
        }
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::SpinEdit:
    connect(static_cast<QSpinBox*>(w), &QSpinBox::valueChanged, this, [this, name] {
      if (name == "mathsOperand") {
        mathsOperandChange();
      }
      if (name != "insertPos") {
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::Grid:
    connect(static_cast<QTableWidget*>(w), &QTableWidget::cellChanged, this,
            [this] { emit fieldEdited(); });
    break;
  case ControlKind::Button:
    connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this, name] {
      if (name == "stringClearButton") {
        setUserText("stringField", {});
      } else if (name == "commentFilterClearButton") {
        setUserText("commentFilterListText", {});
      } else if (name == "BitBtn4") {
        setUserText("insertStr", {});
      } else if (name == "browseBaseDir") {
        browseBaseDirClick();
      } else if (name == "mergeBrowseButton") {
        browseFileClick("mergeFilename");
      } else if (name == "commandLineBrowse") {
        browseFileClick("commandLine");
      } else if (name == "programOutputFilenameBrowse") {
        browseFileClick("programOutputFilename");
      } else if (name == "programInputFilenameBrowse") {
        browseFileClick("programInputFilename");
      }
    });
    break;
  }
}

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
    static_cast<QLabel*>(c.widget)->setText(text);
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

QString TQtEditorPage::shownForm(const Control& c, std::string_view bytes) {
  if (c.fileName) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  return fromAnsi(bytes);
}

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
  c->shownText = widgetText(*c);
  c->hasShown = true;
}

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
      mathsOperandChange();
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

void TQtEditorPage::keepEntryValue(std::string_view name, int v) {
  Control* c = find(name);
  if (c && c->hasShownValue) {
    c->shownValue = v;
  }
}

void TQtEditorPage::setHint(std::string_view name, std::string_view hint) {
  if (QWidget* w = control(name)) {
    QString text = fromAnsi(hint);
    w->setToolTip(text.section(QLatin1Char('|'), 0, 0));
    w->setStatusTip(fromAnsi(longHint(hint)));
  }
}

std::string TQtEditorPage::cell(std::string_view name, int column, int row) const {
  const Control* c = find(name);
  if (!c || c->kind != ControlKind::Grid) {
    return {};
  }
  QTableWidgetItem* item = static_cast<QTableWidget*>(c->widget)->item(row, column);
  if (!item) {
    return {};
  }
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
  QSignalBlocker block(table);
  item->setText(fromAnsi(text));
  item->setData(kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  item->setData(kShownRole, item->text());
  if (row == 0) {
    // The first row is the grid's heading.
    table->setHorizontalHeaderItem(column, new QTableWidgetItem(item->text()));
  }
}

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
  // The entries call these while they fill the page: nothing here reports an edit.
  const QSignalBlocker block(this);
  if (handler == "searchStringChange") {
    searchStringChange();
  } else if (handler == "columnSpecChanged") {
    columnSpecChanged();
  } else if (handler == "EOLdimming" || handler == "convertFromClick") {
    EOLdimming();
  } else if (handler == "mathsOperationChange") {
    mathsOperationChange();
  } else if (handler == "mathsOperandChange") {
    mathsOperandChange();
  } else if (handler == "setOutputFileStatus") {
    setOutputFileStatus(argument);
  } else if (handler == "changeExtensionClick") {
    changeExtensionClick(argument);
  } else if (handler == "changeBaseDirClick") {
    changeBaseDirClick(argument);
  } else if (handler == "setInputFileStatus") {
    setInputFileStatus(argument);
  }
}

void TQtEditorPage::setEnabled(std::string_view name, bool enabled) {
  if (QWidget* w = control(name)) {
    w->setEnabled(enabled);
  }
  if (QLabel* label = captionLabel(std::string(name) + "Label")) {
    label->setEnabled(enabled);
  }
}

void TQtEditorPage::searchStringChange() {
  std::string search = text("searchString");
  std::string replace = text("replaceString");
  captionLabel("searchLength")->setText(QString::number(decodedLength(search)));
  captionLabel("replaceLength")->setText(QString::number(decodedLength(replace)));
  static_cast<QLabel*>(control("mismatchWarning"))
      ->setText(fromAnsi(searchMismatchText(search, replace)));
}

void TQtEditorPage::columnSpecChanged() {
  ColumnSpecCaptions captionsNow = columnSpecCaptions(value("locateMethod"));
  captionLabel("param1Label")->setText(fromAnsi(captionsNow.first));
  captionLabel("param2Label")->setText(fromAnsi(captionsNow.second));
  control("param2")->setVisible(captionsNow.secondFieldShown);
}

void TQtEditorPage::EOLdimming() {
  int from = value("convertFrom");
  setEnabled("fixedLineLength", from == 4);
  setEnabled("removeExtraneous", from >= 0 && from <= 2);
}

void TQtEditorPage::mathsOperationChange() {
  OperandLimits limits = mathsOperandLimits(value("mathsOperation"));
  auto* operand = static_cast<QSpinBox*>(control("mathsOperand"));
  setEnabled("mathsOperand", limits.enabled);
  {
    QSignalBlocker block(operand);
    operand->setMaximum(limits.maximum);
  }
  mathsOperandChange();
}

void TQtEditorPage::mathsOperandChange() {
  static_cast<QLabel*>(control("operandBases"))
      ->setText(fromAnsi(operandBasesText(value("mathsOperand"))));
}

void TQtEditorPage::commonSplitSizesChange(int item) {
  int size = commonSplitSize(item);
  if (size > 0) {
    // Through the split size's own change handler.
    static_cast<QSpinBox*>(control("splitSize"))->setValue(size);
  }
  QSignalBlocker block(control("commonSplitSizes"));
  static_cast<QComboBox*>(control("commonSplitSizes"))->setCurrentIndex(0);
}

void TQtEditorPage::setOutputFileStatus(bool toFile) {
  for (std::string_view name : {"testMode", "retainDateTime", "changeExtension", "changeBaseDir"}) {
    setEnabled(name, toFile);
  }
  setEnabled("newExtension", toFile && checked("changeExtension"));
  setEnabled("newBaseDir", toFile && checked("changeBaseDir"));
  setEnabled("browseBaseDir", toFile && checked("changeBaseDir"));
}

void TQtEditorPage::changeExtensionClick(bool on) {
  setEnabled("newExtension", on && checked("outputToFileRadio"));
}

void TQtEditorPage::changeBaseDirClick(bool on) {
  bool enabled = on && checked("outputToFileRadio");
  setEnabled("newBaseDir", enabled);
  setEnabled("browseBaseDir", enabled);
}

void TQtEditorPage::setInputFileStatus(bool fromFile) {
  for (std::string_view name : {"skipBinary", "promptEachfile", "recurse_subs"}) {
    setEnabled(name, fromFile);
  }
}

void TQtEditorPage::browseBaseDirClick() {
  auto* edit = static_cast<QLineEdit*>(control("newBaseDir"));
  if (std::optional<QString> folder =
          dialogs.chooseFolder(QStringLiteral("Select a folder to process"), edit->text())) {
    // No change handler: the folder reaches the entry at the next commit.
    edit->setText(*folder);
  }
}

void TQtEditorPage::browseFileClick(const char* editName) {
  if (std::optional<QString> file =
          dialogs.chooseFile(QStringLiteral("Select a file"), QStringLiteral("All files (*)"))) {
    setUserText(editName, *file);
  }
}

bool TQtEditorPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
    escapeClipboard();
  }
  return QStackedWidget::eventFilter(watched, event);
}

void TQtEditorPage::escapeClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  QString text = clipboard->text();
  if (!text.isEmpty()) {
    clipboard->setText(fromAnsi(escapeText(toAnsi(text))));
  }
}

} // namespace tessik
