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

  void showProgress();

 private:
  QLabel* m_picture;
  QProgressBar* m_progress;
};

}  // namespace zelvaran
