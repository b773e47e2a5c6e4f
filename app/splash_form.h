#pragma once

#include <QLabel>
#include <QWidget>

namespace zelvaran {

// The start-up picture: no caption or frame, centred, sized to its picture.
class SplashForm : public QWidget {
 public:
  SplashForm();
  QLabel* Image1;
};

}  // namespace zelvaran
