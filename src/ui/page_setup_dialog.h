#pragma once

#include <QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace tessik {

/// The page setup of a printer the desktop's own dialog cannot set up (printing to a PDF file,
/// or a system without a print service): the paper size and the orientation.
class TPageSetupDialog : public QDialog {
  Q_OBJECT

public:
  TPageSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

  /// The chosen size and orientation go to the printer.
  void accept() override;

private:
  QPrinter& printer;
  QComboBox* paperSize = nullptr;
  QRadioButton* portrait = nullptr;
  QRadioButton* landscape = nullptr;
};

} // namespace tessik
