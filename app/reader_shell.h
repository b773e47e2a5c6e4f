#pragma once

#include <QFuture>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/reader_options.h"

namespace zelvaran {

class ErrorBox;
class MainWindow;
class ReaderApplication;
class BackdropWindow;
class PrivatePageFile;
class Catalog;

// The worker's part of the start: the open catalogue, or why it failed.
struct PreparedCatalogue {
  std::unique_ptr<Catalog> catalog;
  std::exception_ptr failure;
};

// The reader's windows, started while the splash shows: the catalogue opens
// on a worker thread (its menu cache made and the start page written there
// too) while the backdrop and the main window are made here and the browser
// engine starts; then the start page loads in the hidden window. The splash
// goes when the start wait has passed since it showed and all that is done; a
// catalogue that takes longer shows a busy bar on it. A failure on the way is
// shown in the error box over the splash; the shell is then failed() and
// shows nothing.
class ReaderShell {
 public:
  ReaderShell(ReaderApplication& app, const ReaderOptions& options, ErrorBox& errorBox);
  ~ReaderShell();

  // Shows the backdrop, whose activation shows the main window.
  void show();

  bool failed() const;
  BackdropWindow& backdrop() { return *backdrop_; }
  MainWindow& mainWindow() { return *mainWindow_; }

 private:
  // Runs the events without user input until the catalogue is open or the
  // program has failed.
  void waitForCatalogue(const QFuture<PreparedCatalogue>& opening);
  // Loads the start page into the hidden window and runs the events without
  // user input until it is loaded and nothing is left of the start wait
  // (waitLeft() == 0), or the program has failed.
  void preloadStartPage(const std::function<int()>& waitLeft);

  std::unique_ptr<PrivatePageFile> pageFile_;  // first made, last gone: the windows show it
  std::unique_ptr<BackdropWindow> backdrop_;
  std::unique_ptr<MainWindow> mainWindow_;
};

// The whole run: the shell, then the event loop. Returns the exit status.
int runReader(ReaderApplication& app, const ReaderOptions& options, ErrorBox& errorBox);

// The run of the program: the catalogue given on its command line
// (catalogueArgument, empty when none) and the places that go with it, then
// runReader. A failure before the reader starts shows the fixed box with its
// cause in the details too, and gives status 1.
int startReader(ReaderApplication& app, ReaderOptions options, const std::string& catalogueArgument,
                ErrorBox& errorBox);

}  // namespace zelvaran
