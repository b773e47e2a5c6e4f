#pragma once

#include <memory>

#include "app/reader_options.h"

namespace zelvaran {

class ErrorBox;
class MainForm;
class ReaderApplication;
class SplashForm;
class ZeroForm;

// The reader's windows, started in their order: the splash is shown and
// painted, the backdrop and then the main window are created (the catalogue
// opens and the start wait passes while the splash is up), the splash goes.
// A failure while the main window is created is shown in the error box over
// the splash; the shell is then failed() and shows nothing.
class ReaderShell {
 public:
  ReaderShell(ReaderApplication& app, const ReaderOptions& options, ErrorBox& errorBox);
  ~ReaderShell();

  // Shows the backdrop, whose activation shows the main window.
  void show();

  bool failed() const;
  ZeroForm& zeroForm() { return *zeroForm_; }
  MainForm& mainForm() { return *mainForm_; }

 private:
  std::unique_ptr<ZeroForm> zeroForm_;
  std::unique_ptr<MainForm> mainForm_;
};

// The whole run: the shell, then the event loop. Returns the exit status.
int runReader(ReaderApplication& app, const ReaderOptions& options, ErrorBox& errorBox);

}  // namespace zelvaran
