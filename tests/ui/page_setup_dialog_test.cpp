#include "ui/dialogs.h"
#include "ui/page_setup_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tessik {
namespace {

QStringList warnings;
// What the offscreen platform says of itself is not the dialog's.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg &&
      !text.startsWith(QLatin1String("This plugin does not support"))) {
    warnings << text;
  }
}

TEST(PageSetupDialogTest, ThePaperAndTheOrientationGoToThePrinter) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  TPageSetupDialog dialog(printer);
  auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paperSize"));
  ASSERT_NE(paper, nullptr);
  paper->setCurrentIndex(paper->findText(QPageSize::name(QPageSize::A3)));
  dialog.findChild<QRadioButton*>(QStringLiteral("landscape"))->setChecked(true);
  dialog.accept();
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  // Shown again, it starts from what the printer has.
  TPageSetupDialog again(printer);
  EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("paperSize"))->currentText(),
            QPageSize::name(QPageSize::A3));
  EXPECT_TRUE(again.findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked());
}

// Printing to a file, Printer setup is ours: Qt's own dialog would only warn.
TEST(PageSetupDialogTest, PrintingToAFileGetsAPageSetupWithoutAWarning) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  TQtDialogs dialogs;
  QString shown;
  QTimer::singleShot(0, [&shown] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = modal->objectName();
      modal->close();
    }
  });
  warnings.clear();
  const QtMessageHandler before = qInstallMessageHandler(recordWarning);
  dialogs.pageSetup(printer);
  qInstallMessageHandler(before);
  EXPECT_EQ(shown, QStringLiteral("pageSetupDialog"));
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace tessik
