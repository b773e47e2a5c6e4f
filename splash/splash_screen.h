#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace zelvaran {

// The start-up picture: no caption or frame, centred, sized to its picture.
// While the catalogue takes longer than the start wait, a busy bar runs under
// its text.
class SplashScreen : public QWidget {
 public:
  SplashScreen();

  // Shows the splash and waits (a little) until the window system has it on
  // the screen, drawn, for a thread that will be busy for a while next.
  void showOnScreen();
  void showProgress();

 private:
  QLabel* m_picture;
  QProgressBar* m_progress;
};

}  // namespace zelvaran
