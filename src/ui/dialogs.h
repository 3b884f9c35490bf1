#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QPrinter;
class QWidget;

namespace tessik {

/// The button a question was answered with.
enum class TAnswer { Yes, No, Cancel };
/// The icon a question shows.
enum class TQuestionIcon { Confirmation, Warning };

/// A window of the program's own that closes gives the keyboard back to the window it belongs
/// to, also on a desktop whose window manager does not.
void giveKeyboardToOwner(QWidget& closing);

/// Names for a screen reader the parts of Qt's file dialog that have no caption.
void nameFileDialogParts(QWidget& fileDialog);

/// The answer as the runs and the list commands take it: kAnswerYes, kAnswerNo or kAnswerCancel.
std::int16_t answerCode(TAnswer answer);

/// Every modal dialog the window opens. The window asks through this interface, so tests answer
/// without a dialog ever appearing.
class TDialogs {
public:
  virtual ~TDialogs() = default;

  /// A question with Yes, No and Cancel.
  virtual TAnswer ask(const QString& text, TQuestionIcon icon) = 0;
  /// An error with an OK button.
  virtual void showError(const QString& text) = 0;
  /// A plain message with an OK button.
  virtual void showMessage(const QString& text) = 0;
  /// A folder chosen by the user; nothing when cancelled.
  virtual std::optional<QString> chooseFolder(const QString& caption, const QString& start) = 0;
  /// An existing file chosen by the user; nothing when cancelled.
  virtual std::optional<QString> chooseFile(const QString& title, const QString& filter) = 0;
  /// A file name to save under, starting at `start` (a file or a folder); `suffix` is added to a
  /// name typed without one. Nothing when cancelled.
  virtual std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                                const QString& start, const QString& suffix) = 0;
  /// The about box.
  virtual void showAbout() = 0;
  /// Existing files chosen by the user, in the order the dialog gives them; none when cancelled.
  virtual QStringList chooseFiles(const QString& /*title*/, const QString& /*filter*/) {
    return {};
  }
  /// A file to save to (the dialog asks before overwriting); nothing when cancelled.
  virtual std::optional<QString> chooseSaveFile(const QString& /*title*/, const QString& /*filter*/,
                                                const QString& /*start*/) {
    return std::nullopt;
  }
  /// The print dialog (printer or file); false when cancelled.
  virtual bool choosePrinter(QPrinter& /*printer*/) { return false; }
  /// The page setup dialog.
  virtual void pageSetup(QPrinter& /*printer*/) {}
};

/// The dialogs as message boxes and file dialogs over `parent`.
class TQtDialogs : public TDialogs {
public:
  explicit TQtDialogs(QWidget* parent = nullptr) : parent(parent) {}
  void setParent(QWidget* widget) { parent = widget; }

  TAnswer ask(const QString& text, TQuestionIcon icon) override;
  void showError(const QString& text) override;
  void showMessage(const QString& text) override;
  std::optional<QString> chooseFolder(const QString& caption, const QString& start) override;
  std::optional<QString> chooseFile(const QString& title, const QString& filter) override;
  std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                        const QString& start, const QString& suffix) override;
  void showAbout() override;
  QStringList chooseFiles(const QString& title, const QString& filter) override;
  std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                        const QString& start) override;
  bool choosePrinter(QPrinter& printer) override;
  void pageSetup(QPrinter& printer) override;

private:
  QWidget* parent;
};

} // namespace tessik
