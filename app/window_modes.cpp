#include "app/window_modes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/caption_switch.h"
#include "app/centring.h"

namespace zelvaran {
namespace {

void placeScreen(QWidget* backdrop) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->geometry();
    backdrop->resize(r.width(), r.height());
    backdrop->move(backdrop->x(), 0);
  }
}

}  // namespace

void toggleFullScreenMode(QWidget& mainWindow, QWidget& backdrop) {
  if (backdrop.y() == 0) {
    backdrop.move(backdrop.x(), -5000);
    setCaptionRemoved(&mainWindow, false);
    backdrop.resize(0, backdrop.height());
    backdrop.resize(0, 0);
    return;
  }
  placeScreen(&backdrop);
  setCaptionRemoved(&mainWindow, true);
  if (const auto topLeft = centredOnPrimaryScreen(mainWindow.frameGeometry().size())) {
    mainWindow.move(mainWindow.x(), topLeft->y());
    mainWindow.move(topLeft->x(), mainWindow.y());
  }
  backdrop.show();
  // Mapping the backdrop again puts it on top; the modal window belongs above.
  mainWindow.raise();
  mainWindow.activateWindow();
}

void minimiseWindows(QWidget& mainWindow, QWidget& backdrop, const QWidget* keep) {
  backdrop.move(backdrop.x(), -5000);
  backdrop.resize(0, 0);
  setCaptionRemoved(&mainWindow, false);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isWindow() && window != keep) window->showMinimized();
  }
}

}  // namespace zelvaran
