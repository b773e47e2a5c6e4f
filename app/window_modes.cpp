/*
 * Switches the main window and its backdrop between full screen and window mode. Nothing changes
 * until apply or toggle runs; both lead to enterFullScreen or enterWindow, chosen by fullScreen_.
 * A backdrop of height 0 marks it as off the screen, which eventFilter relies on to bring it back.
 */
#include "app/window_modes.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/caption_switch.h"
#include "splash/centring.h"
#include "app/skin_layout.h"
#include "app/user_settings.h"

namespace zelvaran {

WindowModes::WindowModes(QWidget& mainWindow, QWidget& backdrop, UserSettings& settings)
    : QObject(&mainWindow), main_(&mainWindow), backdrop_(&backdrop), settings_(settings) {
  mainWindow.installEventFilter(this);
}

void WindowModes::apply() {
  if (fullScreen_) {
    enterFullScreen();
  } else {
    enterWindow();
  }
}

// The place is saved before fullScreen_ is set, as rememberPlace stores nothing in full screen. On
// the way back the flag is cleared first, or a state change could make eventFilter cover a small
// screen again.
void WindowModes::toggle() {
  if (fullScreen_) {
    fullScreen_ = false;
    enterWindow();
  } else {
    rememberPlace();
    fullScreen_ = true;
    enterFullScreen();
  }
}

void WindowModes::coverScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    backdrop_->setGeometry(screen->geometry());
  }
  backdrop_->show();
}

// The widget is not hidden, so isVisible() can stay true; minimise therefore skips it by name.
void unmapBackdrop(QWidget& backdrop) {
  backdrop.move(backdrop.x(), -5000);
  backdrop.resize(0, 0);
}

// True only if neither side of the skin exceeds the screen. For a skin of 800 x 600, a 1024 x 500
// screen expands to 1024 x 600 and fails.
bool WindowModes::fillsScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->size().expandedTo(kSkinSize) == screen->size();
}

void WindowModes::enterFullScreen() {
  setCaptionRemoved(main_, true);
  if (fillsScreen()) {
    // Nothing of the backdrop would show.
    unmapBackdrop(*backdrop_);
    main_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    main_->setWindowState(Qt::WindowFullScreen);
  } else if (const auto topLeft = centredOnPrimaryScreen(kSkinSize)) {
    // A screen smaller than the skin: the skin's size, centred on the
    // backdrop.
    coverScreen();
    main_->setWindowState(Qt::WindowNoState);
    main_->setGeometry(QRect(*topLeft, kSkinSize));
  }
  // Mapping the backdrop again puts it on top; the main window belongs above.
  main_->raise();
  main_->activateWindow();
}

void WindowModes::enterWindow() {
  unmapBackdrop(*backdrop_);
  setCaptionRemoved(main_, false);
  main_->setWindowState(Qt::WindowNoState);
  // Fails when no usable place is stored; the window is then centred by its frame, caption
  // included.
  if (!main_->restoreGeometry(settings_.windowPlace())) {
    main_->resize(kSkinSize);
    if (const auto topLeft = centredOnPrimaryScreen(main_->frameGeometry().size())) {
      main_->move(*topLeft);
    }
  }
}

void WindowModes::rememberPlace() {
  if (!fullScreen_ && main_ && !main_->isMinimized())
    settings_.setWindowPlace(main_->saveGeometry());
}

void WindowModes::minimise(const QWidget* keep) {
  // Must come before the windows are minimised, since a minimised window's place is not stored.
  rememberPlace();
  unmapBackdrop(*backdrop_);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isWindow() && window != keep && window != backdrop_) {
      window->showMinimized();
    }
  }
}

bool WindowModes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_ && event->type() == QEvent::WindowStateChange && !main_->isMinimized() &&
      fullScreen_ && !fillsScreen() && backdrop_->height() == 0) {
    coverScreen();
    main_->raise();
  }
  return false;
}

}  // namespace zelvaran
