#include "app/page_printer.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QWebEngineView>

#include "app/app_logging.h"
#include "app/error_box.h"

namespace zelvaran {

PagePrinter::PagePrinter(QWebEngineView& view, QWidget* parent) : QObject(parent), view_(&view) {
  connect(&view, &QWebEngineView::printFinished, this, [this](bool) { printing_ = false; });
  connect(&view, &QWebEngineView::pdfPrintingFinished, this, [this](const QString& path, bool ok) {
    qCDebug(lcWindow) << "page saved as PDF" << path << ok;
    if (!ok) {
      QMessageBox::warning(dialogParent(), uiText("زلوران"),
                           uiText("صفحه در این پرونده ذخیره نشد: ") + path);
    }
  });
}

PagePrinter::~PagePrinter() = default;

QWidget* PagePrinter::dialogParent() const { return qobject_cast<QWidget*>(parent()); }

void PagePrinter::print() {
  if (printing_) return;
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  auto* dialog = new QPrintDialog(printer_.get(), dialogParent());
  dialog->setObjectName(QStringLiteral("printDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this] {
    if (!view_) return;
    // The printer stays here until the page is printed.
    printing_ = true;
    view_->print(printer_.get());
  });
  dialog->open();
}

void PagePrinter::saveAsPdf(const QString& pageTitle) {
  QString name = pageTitle.trimmed();
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  if (name.isEmpty()) name = QStringLiteral("zelvaran");
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  auto* dialog = new QFileDialog(dialogParent(), uiText("ذخیره به صورت PDF"),
                                 QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                 QStringLiteral("PDF (*.pdf)"));
  dialog->setObjectName(QStringLiteral("pdfDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    if (!view_) return;
    view_->printToPdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  });
  dialog->open();
}

}  // namespace zelvaran
