#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tessik {

/// Tessik's own clipboard viewer: the clipboard's text as the runs read it, through the
/// program's clipboard, each byte shown as its Windows-1252 character. It reads again on
/// Refresh and whenever the desktop says the clipboard changed.
class TClipboardViewer : public QDialog {
  Q_OBJECT

public:
  explicit TClipboardViewer(QWidget* parent = nullptr);

  /// Reads the clipboard again. The read runs beside the window: the desktop's clipboard tool may
  /// have to ask this very program for the text it holds.
  void refresh();
  /// The text shown, and the line under it ("12 bytes", "The clipboard holds no text", or why
  /// it could not be read).
  QString shownText() const;
  QString stateText() const;
  /// A read has been asked for and not yet shown.
  bool reading() const { return readsRunning > 0; }

protected:
  void hideEvent(QHideEvent* event) override;

private:
  void showRead(const std::string& bytes, const QString& problem);

  QPlainTextEdit* text;
  QLabel* state;
  QPushButton* refreshButton;
  QPushButton* closeButton;
  int readsRunning = 0;
  bool readAgain = false;
};

} // namespace tessik
