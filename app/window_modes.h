#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace zelvaran {

class UserSettings;

// Takes the backdrop off the screen (0 x 0, far above it), as window mode has
// it.
void unmapBackdrop(QWidget& backdrop);

// The two modes of the reader's windows. Full screen: the main window fills
// the screen without its caption (on a screen smaller than the skin it keeps
// the skin's size, centred on the backdrop, which covers the screen). Window: the
// backdrop is unmapped (off the screen, 0 x 0) and the main window is a
// normal window with its caption, resizable down to the skin's size, where
// it last was in this mode. Minimised and restored, the windows come back in
// the mode they were in.
class WindowModes : public QObject {
  Q_OBJECT

 public:
  WindowModes(QWidget& mainWindow, QWidget& backdrop, UserSettings& settings);

  bool fullScreen() const { return fullScreen_; }
  // The screen is at least as large as the skin: full screen fills it.
  static bool fillsScreen();
  // Puts the windows in the mode they are in (full screen at the start).
  void apply();
  void toggle();
  // Every visible window of the program but keep and the backdrop minimised.
  void minimise(const QWidget* keep);
  // Keeps the main window's place in window mode for the next run.
  void rememberPlace();

 protected:
  // The main window restored from the task bar: the backdrop comes back
  // behind it when it is full screen.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void enterFullScreen();
  void enterWindow();
  void coverScreen();

  QPointer<QWidget> main_;
  QPointer<QWidget> backdrop_;
  UserSettings& settings_;
  bool fullScreen_ = true;
};

}  // namespace zelvaran
