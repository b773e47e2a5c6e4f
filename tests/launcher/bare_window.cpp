// A bare Qt Widgets window, for measure-splash.sh: how soon any Qt window of
// this machine is on the screen. Prints "on the screen N ms after the start".
#include <QApplication>
#include <QLabel>
#include <QWindow>
#include <cstdio>

#include "splash/process_age.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("bare window"));
  label.resize(571, 492);
  label.show();
  while (!(label.windowHandle() && label.windowHandle()->isExposed())) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  label.repaint();
  QApplication::processEvents();
  std::printf("on the screen %lld ms after the start\n", zelvaran::processAgeMs());
  return 0;
}
