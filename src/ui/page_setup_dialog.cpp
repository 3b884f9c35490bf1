#include "ui/page_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessik {

namespace {

constexpr QPageSize::PageSizeId kPaperSizes[] = {
    QPageSize::A4, QPageSize::Letter, QPageSize::Legal,     QPageSize::A3,
    QPageSize::A5, QPageSize::B5,     QPageSize::Executive,
};

} // namespace

TPageSetupDialog::TPageSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), printer(printer) {
  setObjectName(QStringLiteral("pageSetupDialog"));
  setWindowTitle(QStringLiteral("Page Setup"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  paperSize = new QComboBox(this);
  paperSize->setObjectName(QStringLiteral("paperSize"));
  const QPageSize::PageSizeId current = printer.pageLayout().pageSize().id();
  for (QPageSize::PageSizeId id : kPaperSizes) {
    paperSize->addItem(QPageSize::name(id), static_cast<int>(id));
    if (id == current) {
      paperSize->setCurrentIndex(paperSize->count() - 1);
    }
  }
  auto* sizeLabel = new QLabel(QStringLiteral("&Paper size:"), this);
  sizeLabel->setBuddy(paperSize);
  form->addRow(sizeLabel, paperSize);
  layout->addLayout(form);

  auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
  auto* row = new QHBoxLayout(orientation);
  portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
  portrait->setObjectName(QStringLiteral("portrait"));
  landscape = new QRadioButton(QStringLiteral("&Landscape"), orientation);
  landscape->setObjectName(QStringLiteral("landscape"));
  row->addWidget(portrait);
  row->addWidget(landscape);
  (printer.pageLayout().orientation() == QPageLayout::Landscape ? landscape : portrait)
      ->setChecked(true);
  layout->addWidget(orientation);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TPageSetupDialog::accept() {
  const auto id = static_cast<QPageSize::PageSizeId>(paperSize->currentData().toInt());
  printer.setPageSize(QPageSize(id));
  printer.setPageOrientation(landscape->isChecked() ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
  QDialog::accept();
}

} // namespace tessik
