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
// they close. What is printed is the page's content alone (the view's reading
// style hides the menu column and the pager for print); a PDF, saved or
// printed to a file, holds the text as text.
class PagePrinter : public QObject {
  Q_OBJECT

 public:
  // parent: the window the dialogs belong to, which also owns the printer.
  PagePrinter(QWebEngineView& view, QWidget* parent);
  ~PagePrinter() override;

  // The print preview, whose print button leads to the print dialog and then
  // prints the page there; nothing while a page is still printing.
  void print();
  // The file dialog, offering a file in the user's documents named after the
  // page's title, then the page as a PDF in the file chosen there.
  void saveAsPdf(const QString& pageTitle);
  // The page on printer: a PDF file as the browser writes it (text, not
  // pictures), when the printer prints to one; else drawn on the printer,
  // which takes the time of the drawing.
  void printOn(QPrinter& printer);

 private:
  QWidget* dialogParent() const;
  void drawOn(QPrinter& printer);

  QPointer<QWebEngineView> view_;  // the window deletes it before its children
  std::unique_ptr<QPrinter> printer_;
  bool printing_ = false;
};

}  // namespace zelvaran
