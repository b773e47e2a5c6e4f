#pragma once

#include <QLabel>
#include <QWidget>
#include <exception>

namespace zelvaran {

class ErrorBox;
class MainForm;
class ReaderApplication;

// The backdrop: a white window over the whole screen behind the main window,
// the application's main form. Its activation shows the main window modally;
// it owns the application's error handler.
class ZeroForm : public QWidget {
  Q_OBJECT

 public:
  // FormCreate: installs the error handler, covers the screen, goes white.
  ZeroForm(ReaderApplication& app, ErrorBox& errorBox);
  ~ZeroForm() override;

  void setMainForm(MainForm* form) { mainForm_ = form; }

  void FormActivate();
  // Every failure ends here: the fixed box, then the program ends with
  // status 1. Later failures (while or after the box shows) add nothing.
  void MyExceptionHandler(std::exception_ptr failure);
  bool failed() const { return failed_; }

  QLabel* JvLabel1;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ReaderApplication& app_;
  ErrorBox& errorBox_;
  MainForm* mainForm_ = nullptr;
  bool failed_ = false;
};

}  // namespace zelvaran
