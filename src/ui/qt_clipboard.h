#pragma once

#include "platform/clipboard.h"

#include <QObject>

namespace tessik {

/// The desktop clipboard through Qt, so the window needs no clipboard tools. The text is
/// Windows-1252 bytes, converted by the window's lossless helper as every other text of the window
/// is. QClipboard works on the GUI thread only, so a call from a run's worker is carried out there
/// while the worker waits; the GUI thread keeps serving such calls whenever it waits for runs (its
/// waits process events, as the runs' displays already need). Once the program is ending the
/// calls fail with TClipboardError instead of waiting for a loop that no longer runs.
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
