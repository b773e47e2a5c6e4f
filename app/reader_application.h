#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace zelvaran {

// The application object. Exceptions must not cross Qt's event loop, so every
// event handler runs inside notify()'s catch, and callbacks that Qt calls from
// elsewhere (script answers) go through guarded(); both hand the failure to
// the one handler that the backdrop installs.
class ReaderApplication : public QApplication {
 public:
  ReaderApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  void setExceptionHandler(std::function<void(std::exception_ptr)> handler);
  void handleFailure(std::exception_ptr failure);

  static ReaderApplication* instance();

 private:
  std::function<void(std::exception_ptr)> handler_;
};

// Runs work; a failure goes to the application's handler.
void guarded(const std::function<void()>& work);

}  // namespace zelvaran
