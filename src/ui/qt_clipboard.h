#pragma once

#include "platform/clipboard.h"

#include <QObject>
#include <QString>
#include <string_view>

namespace tessik {

/// The desktop clipboard through Qt, so the window needs no clipboard tools. Other programs see
/// text: the bytes as UTF-8 when they are UTF-8, otherwise as the Windows-1252 characters they
/// stand for; what they put there is read as UTF-8, as the command line's clipboard tools give it.
/// The bytes themselves go along in a private format, so text put there by Tessik comes back
/// exactly, whatever its bytes. QClipboard works on the GUI thread only, so a call from a run's
/// worker is carried out there while the worker waits; the GUI thread keeps serving such calls
/// whenever it waits for runs (its waits process events, as the runs' displays already need). Once
/// the program is ending the calls fail with TClipboardError instead of waiting for a loop that no
/// longer runs. The text other programs are shown for clipboard bytes: UTF-8 when they are UTF-8,
/// otherwise Windows-1252.
QString clipboardTextFromBytes(std::string_view bytes);

class TQtClipboard : public QObject, public TClipboard {
  Q_OBJECT

public:
  /// Construct on the GUI thread, after the QGuiApplication.
  TQtClipboard() = default;

  std::string readText() override;
  void putText(std::string_view text) override;

private:
  template <typename Work> void onGuiThread(Work&& work);
};

} // namespace tessik
