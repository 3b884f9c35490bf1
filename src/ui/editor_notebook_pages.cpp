#include "ui/editor_notebook.h"

// The pages themselves, built from the model's page layouts.

#include "model/entry_catalogue.h"
#include "ui/ansi_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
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

/// A cell of a grid, named for a screen reader by its column's heading and its row's first cell,
/// with what it holds ("Replacement Text of 65: B"), so that an empty cell has a name too.
class TNamedCell : public QTableWidgetItem {
public:
  QVariant data(int role) const override {
    if (role != Qt::AccessibleTextRole) {
      return QTableWidgetItem::data(role);
    }
    const QTableWidget* table = tableWidget();
    if (table == nullptr) {
      return {};
    }
    const QTableWidgetItem* heading = table->horizontalHeaderItem(column());
    const QString columnName =
        heading ? heading->text() : QStringLiteral("Column %1").arg(column() + 1);
    const QString shown = readable(text());
    if (column() == 0) {
      return columnName + QLatin1Char(' ') + shown;
    }
    const QTableWidgetItem* key = table->item(row(), 0);
    return columnName + QStringLiteral(" of ") + (key ? key->text() : QString::number(row())) +
           QStringLiteral(": ") + (shown.isEmpty() ? QStringLiteral("empty") : shown);
  }

private:
  // Control characters and a lone blank, which a reader would not say, by their names.
  static QString readable(const QString& text) {
    if (text == QLatin1String(" ")) {
      return QStringLiteral("blank");
    }
    QString out;
    for (QChar c : text) {
      out += c.unicode() < 0x20    ? QStringLiteral("control %1").arg(c.unicode())
             : c.unicode() == 0x7F ? QStringLiteral("delete")
                                   : QString(c);
    }
    return out;
  }
};

QString withoutAccelerator(QString caption) {
  return caption.remove(QLatin1Char('&')).trimmed();
}

bool isEscapedField(std::string_view name) {
  for (std::string_view f : kEscapedFields) {
    if (f == name) {
      return true;
    }
  }
  return false;
}

} // namespace

TQtEditorPage::TQtEditorPage(TDialogs& dialogs, QWidget* parent)
    : QStackedWidget(parent), dialogs(dialogs) {
  setObjectName(QStringLiteral("editorPages"));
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
        // The edit is named by the check box that switches it.
        makeControl(*next, widget)
            ->setAccessibleName(withoutAccelerator(static_cast<QCheckBox*>(w)->text()));
        grid->addWidget(controls[next->name].widget, row, 1);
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
  nameUnlabelledControls(*widget);
  return widget;
}

void TQtEditorPage::nameUnlabelledControls(QWidget& page) {
  for (QLabel* label : page.findChildren<QLabel*>()) {
    // A message label (a warning, a problem) is there only while it says something.
    if (label->buddy() == nullptr && label->text().isEmpty()) {
      label->hide();
    }
    if (label->buddy() != nullptr && !label->text().isEmpty()) {
      if (auto* combo = qobject_cast<QComboBox*>(label->buddy())) {
        combo->view()->setAccessibleName(withoutAccelerator(label->text()));
      }
    }
  }
  // The read-only memos explain the entry.
  for (QPlainTextEdit* memo : page.findChildren<QPlainTextEdit*>()) {
    if (memo->isReadOnly() && memo->accessibleName().isEmpty()) {
      memo->setAccessibleName(QStringLiteral("Description"));
    }
  }
  // Buttons that show only a picture are named by their tip.
  for (QPushButton* button : page.findChildren<QPushButton*>()) {
    if (button->text().isEmpty() && !button->toolTip().isEmpty()) {
      button->setAccessibleName(button->toolTip());
    }
  }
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
    table->setAccessibleName(caption.isEmpty() ? QStringLiteral("Character map") : caption);
    for (int row = 0; row < c.rows; ++row) {
      for (int column = 0; column < c.columns; ++column) {
        auto* item = new TNamedCell;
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

} // namespace tessik
