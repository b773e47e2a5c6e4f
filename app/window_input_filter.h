#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/reader_actions.h"

namespace zelvaran {

// The main window's input that its widgets do not take by themselves, seen
// through an application-wide event filter (the browser makes and replaces
// the widgets inside its view as it likes):
// - the keys released in the search box go to the reader, an Enter only when
//   its press went there too;
// - a click on the exact-search label ticks its box;
// - the right button in the view, the window system's context-menu event
//   there and the menu keys (the Menu key, Shift+F10) with the focus in the
//   page make the page's one menu and go no further: the page's own menu
//   never shows;
// - the mouse's back and forward buttons anywhere in the window, and Ctrl with
//   the wheel over the view, are gestures of the table of actions;
// - a key with Shift that the table names exactly is that action's, never a
//   shortcut that Qt would find for it without Shift.
class WindowInputFilter : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QWidget* window;
    QWidget* view;
    QLineEdit* searchEdit;
    QLabel* exactLabel;
    QCheckBox* exactCheck;
  };
  struct Handlers {
    std::function<void(int key)> searchKeyReleased;  // kEnterKey for either Enter key
    std::function<void(PointerGesture)> gesture;
    // The right button went down in the view, at a point of the screen (the
    // second time of a double-click apart); then it came up.
    std::function<void(QPoint globalPos)> rightButtonPressed;
    std::function<void(QPoint globalPos)> rightButtonDoubleClicked;
    std::function<void()> rightButtonReleased;
    // The window system asks for the menu of a click at a point of the
    // screen.
    std::function<void(QPoint globalPos)> contextMenuAsked;
    // The Menu key or Shift+F10, or the window system's menu event of a key.
    std::function<void()> menuKeyPressed;
    // A key pressed with Shift that the table of actions names exactly
    // (actionForExactKey).
    std::function<void(ReaderAction)> shiftedKey;
  };

  // Installs itself on the application, until it goes.
  WindowInputFilter(const Controls& controls, Handlers handlers, QObject* parent = nullptr);
  ~WindowInputFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Each answers whether the event goes no further.
  bool takeSearchKey(QObject* receiver, QEvent* event);
  bool takeExactLabelClick(QObject* receiver, QEvent* event);
  bool takeRightButton(QObject* receiver, QEvent* event);
  bool takeContextMenu(QObject* receiver, QEvent* event);
  bool takeMenuKey(QObject* receiver, QEvent* event);
  bool takeShiftedKey(QObject* receiver, QEvent* event);
  bool takeHistoryButtons(QObject* receiver, QEvent* event);
  bool takeWheelZoom(QObject* receiver, QEvent* event);

  QPointer<QWidget> window_;
  QPointer<QWidget> view_;
  QPointer<QLineEdit> searchEdit_;
  QPointer<QLabel> exactLabel_;
  QPointer<QCheckBox> exactCheck_;
  Handlers handlers_;
  int wheelDelta_ = 0;  // Ctrl+wheel turned but not yet a whole step
  bool enterPressedInSearch_ = false;
};

}  // namespace zelvaran
