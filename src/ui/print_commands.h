#pragma once

#include "ui/window_part.h"

#include <QString>
#include <memory>

class QPrinter;

namespace tessik {

/// Printing: "&Print..." and its tool button print the summary `tessik --print` shows (the list's
/// name, its entries, its files and its main options); "Printer &setup..." sets the printer up.
class TPrintCommands : public TWindowPart {
  Q_OBJECT

public:
  explicit TPrintCommands(TMainWindow& window);
  ~TPrintCommands() override;

  /// The window's text of the summary that "&Print..." prints.
  QString printedSummary();
  /// Prints the summary on `printer` (already set up).
  bool printSummary(QPrinter& printer);

  void printFilterList();
  void setUpPrinter();

private:
  QPrinter& printer();

  std::unique_ptr<QPrinter> printer_;
};

} // namespace tessik
