/*
 * Halves the space a window leaves on the primary screen to get its top left corner.
 */
#include "splash/centring.h"

#include <QGuiApplication>
#include <QScreen>

namespace zelvaran {

QPoint centredTopLeft(QSize screen, QSize window) {
  // C++ integer division truncates toward zero: (645 - 648) / 2 is -1.
  return QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

std::optional<QPoint> centredOnPrimaryScreen(QSize window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  // With several monitors the primary screen's corner need not be (0, 0).
  return screen->geometry().topLeft() + centredTopLeft(screen->size(), window);
}

}  // namespace zelvaran
