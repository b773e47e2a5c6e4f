#pragma once

#include <QObject>
#include <QSocketNotifier>

#include "launcher/window_program.h"

namespace zelvaran {

class SplashScreen;

// Follows the started window program: its requests to the splash, the
// signals to pass on to it, and its end.
class WindowProgramWatch : public QObject {
  Q_OBJECT
 public:
  WindowProgramWatch(StartedWindowProgram program, int endingSignals);
  ~WindowProgramWatch() override;
  WindowProgramWatch(const WindowProgramWatch&) = delete;
  WindowProgramWatch& operator=(const WindowProgramWatch&) = delete;

  // Tells the program that the splash is on the screen.
  void announceShown();

 signals:
  void progressAsked();
  void hideAsked();
  // The program ended with this exit status.
  void ended(int status);

 private:
  void readRequests();
  void collectExit();

  StartedWindowProgram program_;
  QSocketNotifier requests_;
  QSocketNotifier signals_;
  QSocketNotifier exited_;
};

// Shows the splash until the window program asks for it to go or ends, and
// runs until the program ends; returns its exit status.
int showSplashWhileStarting(StartedWindowProgram program, int endingSignals);

}  // namespace zelvaran
