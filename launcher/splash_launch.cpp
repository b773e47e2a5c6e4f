/*
 * Runs the splash's event loop beside a window program that has already been started. Socket
 * notifiers watch three descriptors: the channel brings requests, the signal descriptor brings
 * signals to pass on, and the exit descriptor turns readable when the program ends. The watch
 * turns requests and the end into Qt signals, which are tied to the splash and the loop. Hiding
 * the splash leaves the loop running; the program's end stops it and gives the exit status.
 */
#include "launcher/splash_launch.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cerrno>
#include <chrono>
#include <optional>

#include "splash/process_age.h"
#include "splash/splash_channel.h"
#include "splash/splash_screen.h"

namespace zelvaran {
namespace {

Q_LOGGING_CATEGORY(lcLauncher, "zelvaran.launcher", QtInfoMsg)

}  // namespace

WindowProgramWatch::WindowProgramWatch(StartedWindowProgram program, int endingSignals)
    : program_(program),
      requests_(program.channel, QSocketNotifier::Read),
      signals_(endingSignals, QSocketNotifier::Read),
      exited_(program.exited, QSocketNotifier::Read) {
  connect(&requests_, &QSocketNotifier::activated, this, &WindowProgramWatch::readRequests);
  connect(&exited_, &QSocketNotifier::activated, this, &WindowProgramWatch::collectExit);
  connect(&signals_, &QSocketNotifier::activated, this,
          [this] { passOnSignals(signals_.socket(), program_.pid); });
}

WindowProgramWatch::~WindowProgramWatch() {
  close(program_.channel);
  close(program_.exited);
}

void WindowProgramWatch::announceShown() {
  const std::string message = splashShownMessage(std::chrono::steady_clock::now());
  // The program may be gone already: no SIGPIPE.
  ::send(program_.channel, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void WindowProgramWatch::readRequests() {
  char buffer[64];
  const ssize_t got = ::recv(program_.channel, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // Each byte is a request of its own, so one read may carry several, taken in order; other bytes
  // are passed over.
  for (ssize_t i = 0; i < got; ++i) {
    if (buffer[i] == kShowProgressRequest) emit progressAsked();
    if (buffer[i] == kHideRequest) emit hideAsked();
  }
  // Past this point got is 0 or a lasting error. A closed socket stays readable, so a notifier
  // left on would fire without end.
  if (got > 0) return;
  // Closed: the program has nothing more to ask of the splash.
  requests_.setEnabled(false);
  emit hideAsked();
}

void WindowProgramWatch::collectExit() {
  // Switched off before the wait: once the program is reaped its pid may go to another process,
  // which must not get the signals passed on. The exit descriptor stays readable too, and a second
  // wait would find no child and report 1.
  requests_.setEnabled(false);
  signals_.setEnabled(false);
  exited_.setEnabled(false);
  emit ended(exitStatusOf(program_.pid));
}

int showSplashWhileStarting(StartedWindowProgram program, int endingSignals) {
  SplashScreen splash;
  WindowProgramWatch watch(program, endingSignals);
  QObject::connect(&watch, &WindowProgramWatch::progressAsked, &splash,
                   &SplashScreen::showProgress);
  QObject::connect(&watch, &WindowProgramWatch::hideAsked, &splash, &QWidget::hide);
  std::optional<int> endStatus;
  QObject::connect(&watch, &WindowProgramWatch::ended, &splash, [&](int status) {
    endStatus = status;
    splash.hide();
    QCoreApplication::exit(status);
  });
  splash.showOnScreen();
  qCDebug(lcLauncher) << "splash on the screen" << processAgeMs() << "ms after the start";
  // A program that ended while the splash was being shown ended before the
  // loop that its end would stop.
  if (endStatus) return *endStatus;
  watch.announceShown();
  return QCoreApplication::exec();
}

}  // namespace zelvaran
