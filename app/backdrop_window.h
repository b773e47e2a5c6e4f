#pragma once

#include <QLabel>
#include <QWidget>
#include <exception>

namespace zelvaran {

class ErrorBox;
class MainWindow;
class ReaderApplication;

// The backdrop: a white window over the whole screen behind the main window,
// the application's main form. Its activation shows the main window modally;
// it owns the application's error handler.
class BackdropWindow : public QWidget {
  Q_OBJECT

 public:
  // Installs the error handler, covers the screen, goes white.
  BackdropWindow(ReaderApplication& app, ErrorBox& errorBox);
  ~BackdropWindow() override;

  void setMainWindow(MainWindow* form) { mainWindow_ = form; }

  // Shows the main window, or activates it when it is showing; nothing once
  // the program has failed.
  void showMainWindow();
  // Every failure ends here: the fixed box (the failure's own message in its
  // details and on standard error), then the program ends with status 1.
  // Later failures (while or after the box shows) add nothing.
  void handleFatalError(std::exception_ptr failure);
  bool failed() const { return failed_; }

 signals:
  // The program has failed: the box has shown and the program is ending.
  void failedForGood();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* m_footerLabel;
  ReaderApplication& app_;
  ErrorBox& errorBox_;
  MainWindow* mainWindow_ = nullptr;
  bool failed_ = false;
};

}  // namespace zelvaran
