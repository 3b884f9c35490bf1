#pragma once

#include "model/editor_page.h"

#include <QStackedWidget>
#include <QString>
#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QLabel;

namespace tessik {

class TDialogs;

/// The notebook of editor pages, one page per page layout of the model, with real widgets. The
/// entries fill and read it through `TEditorPage`; what the program puts in never counts as an
/// edit (signals are blocked while filling), and a text the program put in is handed back byte
/// for byte until the user edits it. The pages' own handlers (dimming, captions, labels, browse
/// and clear buttons, the escaped paste) live here; edits are reported through the signals.
class TQtEditorPage : public QStackedWidget, public TEditorPage {
  Q_OBJECT

public:
  explicit TQtEditorPage(TDialogs& dialogs, QWidget* parent = nullptr);
  ~TQtEditorPage() override;

  std::string text(std::string_view control) const override;
  void setText(std::string_view control, std::string_view text) override;
  bool checked(std::string_view control) const override;
  void setChecked(std::string_view control, bool checked) override;
  int value(std::string_view control) const override;
  void setValue(std::string_view control, int value) override;
  void keepEntryValue(std::string_view control, int value) override;
  void setHint(std::string_view control, std::string_view hint) override;
  std::string cell(std::string_view control, int column, int row) const override;
  void setCell(std::string_view control, int column, int row, std::string_view text) override;
  void activatePage(std::string_view pageName) override;
  void runHandler(std::string_view handler, bool argument) override;

  /// The name of the page in front.
  std::string currentPageName() const;
  /// The widget of a control, for the window and for tests; null for an unknown name.
  QWidget* control(std::string_view name) const;
  /// A caption label the page adds for a control ("searchLength", "param1Label"...).
  QLabel* captionLabel(std::string_view name) const;
  /// Shows `text` in `label`; a label that names no field is hidden while it is empty.
  static void showLabelText(QLabel& label, const QString& text);

  /// Replaces the clipboard's text by its escaped form, as Ctrl+V in an escaped field does
  /// before the paste.
  static void escapeClipboard();

signals:
  /// The user changed a control whose change handler is `fieldChanged`.
  void fieldEdited();
  /// The user typed in the search or replacement text.
  void searchTextEdited();
  /// The user switched the input between files and the clipboard.
  void inputModeClicked();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  /// Names what no caption names for a screen reader: message labels are shown only while they
  /// say something, a choice list takes its box's caption, description memos and picture buttons
  /// their purpose.
  void nameUnlabelledControls(QWidget& page);
  struct Control {
    ControlKind kind = ControlKind::Edit;
    QWidget* widget = nullptr;
    QButtonGroup* group = nullptr; ///< radio groups
    /// The bytes last put in by the program and the text the widget showed for them.
    std::string shownBytes;
    QString shownText;
    bool hasShown = false;
    /// The item index last put in by the program and what the widget made of it (a value out
    /// of the items' range shows as no item).
    int shownValue = 0;
    int shownWidgetValue = 0;
    bool hasShownValue = false;
    /// A file name or command: in the file system's encoding rather than the code page.
    bool fileName = false;
  };

  QWidget* buildPage(const PageLayout& page);
  QWidget* makeControl(const ControlLayout& layout, QWidget* parent);
  void connectUserEdits(const std::string& name, Control& control);
  Control* find(std::string_view name);
  const Control* find(std::string_view name) const;
  QString widgetText(const Control& control) const;
  int widgetValue(const Control& control) const;
  static QString shownForm(const Control& control, std::string_view bytes);
  static std::string storedForm(const Control& control, const QString& text);
  void putWidgetText(Control& control, const QString& text);
  void setUserText(std::string_view name, const QString& text);

  // The pages' handlers.
  /// The decoded lengths of the search and replacement texts, and the warning when they differ.
  void showSearchLengths();
  /// The column fields' captions for the chosen way of locating the columns.
  void showColumnCaptions();
  /// The line length only for fixed-length input, "Remove bad EOLs" only for the first three.
  void dimLineEndFields();
  /// The operand's range for the chosen operation (none for "Not").
  void limitMathsOperand();
  /// The operand in hexadecimal and binary.
  void showOperandBases();
  /// A common split size goes into the split size; the box shows its prompt again.
  void chooseCommonSplitSize(int item);
  void enableOutputFileFields(bool toFile);
  void enableExtensionEdit(bool checked);
  void enableOutputFolder(bool checked);
  void enableInputFileFields(bool fromFile);
  void browseForOutputFolder();
  void browseForFile(const char* edit);
  /// Enables a control and its caption.
  void enableControl(std::string_view name, bool enabled);

  TDialogs& dialogs;
  std::map<std::string, Control, std::less<>> controls;
  std::map<std::string, QLabel*, std::less<>> captions;
  std::map<std::string, int, std::less<>> pageIndex;
};

} // namespace tessik
