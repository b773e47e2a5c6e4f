#include "app/reader_shell.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <string>

#include "app/app_logging.h"
#include "app/backdrop_window.h"
#include "app/error_box.h"
#include "app/main_window.h"
#include "app/reader_application.h"
#include "app/reader_web_view.h"
#include "app/task_bar.h"
#include "app/window_modes.h"
#include "catalog/catalog.h"
#include "pages/start_page.h"
#include "places/cached_catalogue.h"
#include "places/catalog_location.h"
#include "places/page_file.h"
#include "splash/process_age.h"
#include "splash/splash_channel.h"
#include "splash/splash_screen.h"

// The pictures are linked in from a static library: register them by hand.
static void initArtwork() { Q_INIT_RESOURCE(artwork); }

namespace zelvaran {
namespace {

// Opens the catalogue, makes its menu cache when there is none and writes the
// start page, all of which activation would otherwise do with the window up.
// The catalogue is used on this thread only until it is handed over.
PreparedCatalogue prepareCatalogue(const ReaderPlaces& places, const std::string& pageFile) {
  PreparedCatalogue prepared;
  QElapsedTimer clock;
  clock.start();
  try {
    prepared.catalog = openPlacesCatalogue(
        places, jetReaderProgram(executableDirectory()), [](std::string_view message) {
          qCDebug(lcCore).noquote() << QString::fromUtf8(message.data(), qsizetype(message.size()));
        });
    qCDebug(lcStart) << "catalogue" << QFile::decodeName(places.catalogFile.c_str()) << "opened in"
                     << clock.elapsed() << "ms";
    ensureMenuCache(*prepared.catalog, places.menuCacheFile.path());
    writeStartPage(places, pageFile);
    qCDebug(lcStart) << "menu cache and start page ready after" << clock.elapsed() << "ms";
  } catch (...) {
    prepared.catalog.reset();
    prepared.failure = std::current_exception();
    qCDebug(lcStart) << "catalogue failed to open after" << clock.elapsed() << "ms";
  }
  return prepared;
}

// Runs the event loop without user input (the engine works, the splash
// paints) until done() holds, looked at again whenever wake() is called from
// a signal, or until the program is told to end.
class QuietWait {
 public:
  explicit QuietWait(std::function<bool()> done) : done_(std::move(done)) {}
  void wake() {
    if (done_()) loop_.quit();
  }
  void run() {
    if (!done_()) loop_.exec(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  std::function<bool()> done_;
  QEventLoop loop_;
};

// The splash drawn in this process, on the screen before the next steps (the
// browser engine's start above all) hold the thread for a while.
class SplashHere : public StartPicture {
 public:
  SplashHere() {
    splash_.showOnScreen();
    shown_.start();
    qCDebug(lcStart) << "splash on the screen" << processAgeMs() << "ms after the start";
  }
  void showProgress() override { splash_.showProgress(); }
  void hide() override { splash_.hide(); }
  std::chrono::milliseconds shownFor() override {
    return std::chrono::milliseconds(shown_.elapsed());
  }

 private:
  SplashScreen splash_;
  QElapsedTimer shown_;
};

std::unique_ptr<StartPicture> showSplash(int launcherChannel) {
  if (launcherChannel < 0) return std::make_unique<SplashHere>();
  qCDebug(lcStart) << "the launcher shows the splash";
  return std::make_unique<SplashElsewhere>(launcherChannel);
}

}  // namespace

ReaderShell::ReaderShell(ReaderApplication& app, const ReaderOptions& options, ErrorBox& errorBox) {
  initArtwork();
  const std::unique_ptr<StartPicture> splash = showSplash(options.launcherChannel);
  const auto waitLeft = [&] {
    return std::max<int>(0, options.startWaitMs - static_cast<int>(splash->shownFor().count()));
  };

  backdrop_ = std::make_unique<BackdropWindow>(app, errorBox);
  QFuture<PreparedCatalogue> opening;
  try {
    // Not value_or: the portable places would start fingerprinting their
    // catalogue for nothing.
    const ReaderPlaces places = options.places ? *options.places : portablePlaces(options.appPath);
    if (options.browserStarting) options.browserStarting();
    mainWindow_ = std::make_unique<MainWindow>(options, *backdrop_, errorBox);
    backdrop_->setMainWindow(mainWindow_.get());
    // The catalogue opens on a worker only now: the browser engine sets
    // environment variables as it starts, and the worker reads the
    // environment (the cache's folder) and hands it to the reading program;
    // setenv beside getenv or posix_spawn on another thread is a race.
    pageFile_ = std::make_unique<PrivatePageFile>();
    opening = QtConcurrent::run(prepareCatalogue, places, pageFile_->path());

    // Past the wait with the catalogue still opening, the splash says so.
    QTimer progress;
    progress.setSingleShot(true);
    QObject::connect(&progress, &QTimer::timeout, [&] {
      if (!opening.isFinished()) splash->showProgress();
    });
    progress.start(waitLeft());
    waitForCatalogue(opening);
    if (backdrop_->failed()) {
      opening.waitForFinished();
    } else {
      PreparedCatalogue prepared = opening.takeResult();
      if (prepared.failure) std::rethrow_exception(prepared.failure);
      mainWindow_->attachCatalogue(std::move(prepared.catalog), places, pageFile_->path());
      preloadStartPage(waitLeft);
    }
  } catch (...) {
    if (opening.isValid()) opening.waitForFinished();
    app.handleFailure(std::current_exception());
  }
  splash->hide();
}

void ReaderShell::waitForCatalogue(const QFuture<PreparedCatalogue>& opening) {
  QuietWait opened([&] { return opening.isFinished() || backdrop_->failed(); });
  QFutureWatcher<PreparedCatalogue> watcher;
  // The watcher is the connections' context: they go with this wait.
  QObject::connect(&watcher, &QFutureWatcherBase::finished, &watcher, [&] { opened.wake(); });
  QObject::connect(backdrop_.get(), &BackdropWindow::failedForGood, &watcher,
                   [&] { opened.wake(); });
  watcher.setFuture(opening);
  opened.run();
}

void ReaderShell::preloadStartPage(const std::function<int()>& waitLeft) {
  // The start page loads into the hidden window: showing it shows the page.
  ReaderWebView& view = mainWindow_->view();
  view.preload(pageFile_->path());
  QuietWait ready([&] { return (waitLeft() == 0 && !view.preloading()) || backdrop_->failed(); });
  QTimer waited;
  waited.setSingleShot(true);
  waited.setTimerType(Qt::PreciseTimer);
  // The timer is the connections' context: they go with this wait. A timer
  // may fire a little early: then it waits out the rest.
  QObject::connect(&waited, &QTimer::timeout, &waited, [&] {
    if (waitLeft() > 0) {
      waited.start(waitLeft());
      return;
    }
    ready.wake();
  });
  waited.start(waitLeft());
  QObject::connect(&view, &ReaderWebView::preloadFinished, &waited, [&] { ready.wake(); });
  QObject::connect(backdrop_.get(), &BackdropWindow::failedForGood, &waited, [&] { ready.wake(); });
  ready.run();
}

ReaderShell::~ReaderShell() {
  // The browser view goes before the application object, and the main window
  // before the backdrop that it refers to.
  if (backdrop_) backdrop_->setMainWindow(nullptr);
  mainWindow_.reset();
  backdrop_.reset();
  pageFile_.reset();
}

bool ReaderShell::failed() const {
  return !mainWindow_ || !mainWindow_->hasCatalogue() || backdrop_->failed();
}

void ReaderShell::show() {
  // Where the main window fills the screen nothing of the backdrop shows:
  // it goes where window mode keeps it, so that no white frame comes before
  // the start page.
  if (WindowModes::fillsScreen()) unmapBackdrop(*backdrop_);
  backdrop_->show();
  keepOffTaskBar(*backdrop_);
  backdrop_->activateWindow();
  // Not only when the window manager activates the backdrop (one may not,
  // for a window off the screen).
  backdrop_->showMainWindow();
}

int startReader(ReaderApplication& app, ReaderOptions options, const std::string& catalogueArgument,
                ErrorBox& errorBox) {
  try {
    options.places = findReaderPlaces(options.appPath, catalogueArgument);
  } catch (...) {
    reportFatalFailure(errorBox, std::current_exception());
    return 1;
  }
  return runReader(app, options, errorBox);
}

int runReader(ReaderApplication& app, const ReaderOptions& options, ErrorBox& errorBox) {
  ReaderShell shell(app, options, errorBox);
  if (shell.failed()) return 1;
  shell.show();
  return app.exec();
}

}  // namespace zelvaran
