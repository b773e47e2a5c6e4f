#pragma once

#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <memory>

class QWebEngineView;
class QWidget;

namespace zelvaran {

// Prints the page on display, or saves it as a PDF. The dialogs are windows
// of the printer's parent and open without blocking; the work goes on after
// they close.
class PagePrinter : public QObject {
  Q_OBJECT

 public:
  // parent: the window the dialogs belong to, which also owns the printer.
  PagePrinter(QWebEngineView& view, QWidget* parent);
  ~PagePrinter() override;

  // The print dialog, then the page on the printer chosen there; nothing
  // while a page is still printing.
  void print();
  // The file dialog, offering a file in the user's documents named after the
  // page's title, then the page as a PDF in the file chosen there.
  void saveAsPdf(const QString& pageTitle);

 private:
  QWidget* dialogParent() const;

  QPointer<QWebEngineView> view_;  // the window deletes it before its children
  std::unique_ptr<QPrinter> printer_;
  bool printing_ = false;
};

}  // namespace zelvaran
