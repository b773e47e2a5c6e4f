#include "app/reader_shell.h"

#include "app/error_box.h"
#include "app/main_form.h"
#include "app/reader_application.h"
#include "app/splash_form.h"
#include "app/zero_form.h"

// The pictures are linked in from a static library: register them by hand.
static void initArtwork() { Q_INIT_RESOURCE(artwork); }

namespace zelvaran {

ReaderShell::ReaderShell(ReaderApplication& app, const ReaderOptions& options, ErrorBox& errorBox) {
  initArtwork();
  auto splash = std::make_unique<SplashForm>();
  splash->show();
  // Drawn now: the next steps hold the thread.
  splash->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  zeroForm_ = std::make_unique<ZeroForm>(app, errorBox);
  try {
    mainForm_ = std::make_unique<MainForm>(options, *zeroForm_, errorBox);
    zeroForm_->setMainForm(mainForm_.get());
  } catch (...) {
    app.handleFailure(std::current_exception());
  }
  splash->hide();
}

ReaderShell::~ReaderShell() {
  // The browser view goes before the application object, and the main window
  // before the backdrop that it refers to.
  if (zeroForm_) zeroForm_->setMainForm(nullptr);
  mainForm_.reset();
  zeroForm_.reset();
}

bool ReaderShell::failed() const { return !mainForm_ || zeroForm_->failed(); }

void ReaderShell::show() {
  zeroForm_->show();
  zeroForm_->activateWindow();
}

int runReader(ReaderApplication& app, const ReaderOptions& options, ErrorBox& errorBox) {
  ReaderShell shell(app, options, errorBox);
  if (shell.failed()) return 1;
  shell.show();
  return app.exec();
}

}  // namespace zelvaran
