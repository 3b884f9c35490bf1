#include "ui/editor_notebook.h"

// The pages' own handlers: what a user's edit changes on the page itself (lengths, captions,
// dimming, common sizes, browsing, the escaped paste), and which edits count as the user's.

#include "engine/escape_text.h"
#include "ui/ansi_text.h"
#include "ui/dialogs.h"
#include "ui/page_rules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

namespace tessik {

void TQtEditorPage::connectUserEdits(const std::string& name, Control& control) {
  QWidget* w = control.widget;
  switch (control.kind) {
  case ControlKind::Label:
    break;
  case ControlKind::Edit:
    connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this, [this, name] {
      if (name == "searchString" || name == "replaceString") {
        showSearchLengths();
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
        enableExtensionEdit(on);
      } else if (name == "changeBaseDir") {
        enableOutputFolder(on);
      } else {
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::RadioButton:
    connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, [this, name] {
      if (name == "fileInputRadio" || name == "clipInputRadio") {
        enableInputFileFields(name == "fileInputRadio");
        emit inputModeClicked();
      } else if (name == "outputToFileRadio" || name == "outputToClipRadio") {
        enableOutputFileFields(name == "outputToFileRadio");
      } else {
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::RadioGroup:
    connect(control.group, &QButtonGroup::idClicked, this, [this, name] {
      if (name == "convertFrom") {
        dimLineEndFields();
        emit fieldEdited();
      } else if (name == "locateMethod") {
        emit fieldEdited();
        showColumnCaptions();
      } else {
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::ComboBox:
    connect(static_cast<QComboBox*>(w), &QComboBox::activated, this, [this, name](int item) {
      if (name == "commonSplitSizes") {
        chooseCommonSplitSize(item);
      } else {
        if (name == "mathsOperation") {
          limitMathsOperand();
        }
        emit fieldEdited();
      }
    });
    break;
  case ControlKind::SpinEdit:
    connect(static_cast<QSpinBox*>(w), &QSpinBox::valueChanged, this, [this, name] {
      if (name == "mathsOperand") {
        showOperandBases();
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
        browseForOutputFolder();
      } else if (name == "mergeBrowseButton") {
        browseForFile("mergeFilename");
      } else if (name == "commandLineBrowse") {
        browseForFile("commandLine");
      } else if (name == "programOutputFilenameBrowse") {
        browseForFile("programOutputFilename");
      } else if (name == "programInputFilenameBrowse") {
        browseForFile("programInputFilename");
      }
    });
    break;
  }
}

void TQtEditorPage::enableControl(std::string_view name, bool enabled) {
  if (QWidget* w = control(name)) {
    w->setEnabled(enabled);
  }
  if (QLabel* label = captionLabel(std::string(name) + "Label")) {
    label->setEnabled(enabled);
  }
}

void TQtEditorPage::showSearchLengths() {
  std::string search = text("searchString");
  std::string replace = text("replaceString");
  captionLabel("searchLength")->setText(QString::number(decodedLength(search)));
  captionLabel("replaceLength")->setText(QString::number(decodedLength(replace)));
  showLabelText(*static_cast<QLabel*>(control("mismatchWarning")),
                fromAnsi(searchMismatchText(search, replace)));
}

void TQtEditorPage::showColumnCaptions() {
  ColumnCaptions captionsNow = columnCaptions(value("locateMethod"));
  captionLabel("param1Label")->setText(fromAnsi(captionsNow.first));
  captionLabel("param2Label")->setText(fromAnsi(captionsNow.second));
  control("param2")->setVisible(captionsNow.secondFieldShown);
}

void TQtEditorPage::dimLineEndFields() {
  int from = value("convertFrom");
  enableControl("fixedLineLength", from == 4);
  enableControl("removeExtraneous", from >= 0 && from <= 2);
}

void TQtEditorPage::limitMathsOperand() {
  OperandLimits limits = mathsOperandLimits(value("mathsOperation"));
  auto* operand = static_cast<QSpinBox*>(control("mathsOperand"));
  enableControl("mathsOperand", limits.enabled);
  {
    QSignalBlocker block(operand);
    operand->setMaximum(limits.maximum);
  }
  showOperandBases();
}

void TQtEditorPage::showOperandBases() {
  showLabelText(*static_cast<QLabel*>(control("operandBases")),
                fromAnsi(operandBasesText(value("mathsOperand"))));
}

void TQtEditorPage::chooseCommonSplitSize(int item) {
  int size = commonSplitSize(item);
  if (size > 0) {
    // Through the split size's own change handler.
    static_cast<QSpinBox*>(control("splitSize"))->setValue(size);
  }
  QSignalBlocker block(control("commonSplitSizes"));
  static_cast<QComboBox*>(control("commonSplitSizes"))->setCurrentIndex(0);
}

void TQtEditorPage::enableOutputFileFields(bool toFile) {
  for (std::string_view name : {"testMode", "retainDateTime", "changeExtension", "changeBaseDir"}) {
    enableControl(name, toFile);
  }
  enableControl("newExtension", toFile && checked("changeExtension"));
  enableControl("newBaseDir", toFile && checked("changeBaseDir"));
  enableControl("browseBaseDir", toFile && checked("changeBaseDir"));
}

void TQtEditorPage::enableExtensionEdit(bool on) {
  enableControl("newExtension", on && checked("outputToFileRadio"));
}

void TQtEditorPage::enableOutputFolder(bool on) {
  bool enabled = on && checked("outputToFileRadio");
  enableControl("newBaseDir", enabled);
  enableControl("browseBaseDir", enabled);
}

void TQtEditorPage::enableInputFileFields(bool fromFile) {
  for (std::string_view name : {"skipBinary", "promptEachfile", "recurse_subs"}) {
    enableControl(name, fromFile);
  }
}

void TQtEditorPage::browseForOutputFolder() {
  auto* edit = static_cast<QLineEdit*>(control("newBaseDir"));
  if (std::optional<QString> folder =
          dialogs.chooseFolder(QStringLiteral("Select a folder to process"), edit->text())) {
    // No change handler: the folder reaches the entry at the next commit.
    edit->setText(*folder);
  }
}

void TQtEditorPage::browseForFile(const char* editName) {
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
