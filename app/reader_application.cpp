#include "app/reader_application.h"

#include <QLoggingCategory>
#include <cstdio>

#include "app/engine_switches.h"
#include "app/reader_scheme.h"

namespace zelvaran {
namespace {

// The browser engine takes URL schemes, and reads its switches, only before
// the application object exists (and its threads): both set on the way to
// its constructor.
int& withReaderScheme(int& argc) {
  registerReaderScheme();
  requireContainmentSwitches();
  return argc;
}

}  // namespace

ReaderApplication::ReaderApplication(int& argc, char** argv)
    : QApplication(withReaderScheme(argc), argv) {
  // Qt WebEngine reports its whole set-up (graphics, command line) when it
  // starts; the terminal is for warnings and errors. QT_LOGGING_RULES still
  // turns it back on.
  QLoggingCategory::setFilterRules(
      QStringLiteral("qt.webenginecontext.debug=false\n"
                     "qt.webenginecontext.info=false"));
}

bool ReaderApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    handleFailure(std::current_exception());
    return false;
  }
}

void ReaderApplication::setExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  handler_ = std::move(handler);
}

void ReaderApplication::handleFailure(std::exception_ptr failure) {
  if (handler_) {
    handler_(failure);
    return;
  }
  // Only before the backdrop exists; main() shows the box for those.
  std::fputs("zelvaran: failure before the error handler was installed\n", stderr);
  QCoreApplication::exit(1);
}

ReaderApplication* ReaderApplication::instance() {
  return static_cast<ReaderApplication*>(QCoreApplication::instance());
}

void guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    if (ReaderApplication* app = ReaderApplication::instance()) {
      app->handleFailure(std::current_exception());
    } else {
      throw;
    }
  }
}

}  // namespace zelvaran
