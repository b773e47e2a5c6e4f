/*
 * Sees the events the application delivers and picks out the few keys, clicks and wheel turns the
 * reader treats specially. eventFilter offers an event to the take methods in turn, and the first
 * to answer true keeps it from its receiver. Each method tests the event's type before casting it
 * and acts only for its own control or area. Two things last between events: an Enter pressed in
 * the search box and wheel turn not yet used.
 */
#include "app/window_input_filter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <utility>

#include "app/widget_area.h"
#include "reader/reader.h"

namespace zelvaran {

// The guarded pointers turn null when a widget is deleted, so the methods test them before use.
// The filter is installed last, once the members it reads are set.
WindowInputFilter::WindowInputFilter(const Controls& controls, Handlers handlers, QObject* parent)
    : QObject(parent),
      window_(controls.window),
      view_(controls.view),
      searchEdit_(controls.searchEdit),
      exactLabel_(controls.exactLabel),
      exactCheck_(controls.exactCheck),
      handlers_(std::move(handlers)) {
  qApp->installEventFilter(this);
}

WindowInputFilter::~WindowInputFilter() { qApp->removeEventFilter(this); }

// Order decides who gets a key that two methods could want: if the table of actions names
// Shift+F10 exactly, takeShiftedKey has it and takeMenuKey never sees it.
bool WindowInputFilter::eventFilter(QObject* watched, QEvent* event) {
  return takeShiftedKey(watched, event) || takeSearchKey(watched, event) ||
         takeExactLabelClick(watched, event) || takeRightButton(watched, event) ||
         takeContextMenu(watched, event) || takeMenuKey(watched, event) ||
         takeHistoryButtons(watched, event) || takeWheelZoom(watched, event);
}

// One stroke can arrive as ShortcutOverride and then as KeyPress. Both are taken, but the handler
// runs for the press alone, so the stroke acts once. Only the object with the focus counts,
// because Qt may offer the same key to the window object too.
bool WindowInputFilter::takeShiftedKey(QObject* receiver, QEvent* event) {
  if ((event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) ||
      receiver != QGuiApplication::focusObject() || !window_ || !isWithin(receiver, *window_)) {
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  if (!key->modifiers().testFlag(Qt::ShiftModifier)) return false;
  const auto action = actionForExactKey(key->keyCombination());
  if (!action) return false;
  // Overridden, the key is no shortcut; it comes back as a key press.
  key->accept();
  if (event->type() == QEvent::KeyPress && handlers_.shiftedKey) handlers_.shiftedKey(*action);
  return true;
}

// Only watches: it answers false on every path. An Enter press sets the flag; its release clears
// the flag and is reported, so a second release without a new press reports nothing.
bool WindowInputFilter::takeSearchKey(QObject* receiver, QEvent* event) {
  if (!searchEdit_ || receiver != searchEdit_.data() ||
      (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Windows sends one key-up after a held key; X repeats releases.
  if (key->isAutoRepeat()) return false;
  if (event->type() == QEvent::KeyPress) {
    if (enter) enterPressedInSearch_ = true;
    return false;
  }
  // An Enter whose press went elsewhere (to the message box it just
  // closed) is not a search: it would open the box again.
  if (enter && !std::exchange(enterPressedInSearch_, false)) return false;
  if (handlers_.searchKeyReleased) handlers_.searchKeyReleased(enter ? kEnterKey : key->key());
  // The box still takes the key for its text.
  return false;
}

// Acts on the release, and only inside the label, so a press dragged off it changes nothing.
// click() toggles the box and sends its signals as a real click would.
bool WindowInputFilter::takeExactLabelClick(QObject* receiver, QEvent* event) {
  if (!exactLabel_ || !exactCheck_ || receiver != exactLabel_.data() ||
      event->type() != QEvent::MouseButtonRelease) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton ||
      !exactLabel_->rect().contains(mouse->position().toPoint())) {
    return false;
  }
  exactCheck_->click();
  return true;
}

// A double-click arrives as press, release, double-click, release, so the release handler runs
// twice for it.
bool WindowInputFilter::takeRightButton(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return false;
  if (!view_ || !isWithin(receiver, *view_)) return false;
  const QPoint at = mouse->globalPosition().toPoint();
  if (type == QEvent::MouseButtonRelease) {
    if (handlers_.rightButtonReleased) handlers_.rightButtonReleased();
  } else if (type == QEvent::MouseButtonDblClick) {
    if (handlers_.rightButtonDoubleClicked) handlers_.rightButtonDoubleClicked(at);
  } else if (handlers_.rightButtonPressed) {
    handlers_.rightButtonPressed(at);
  }
  return true;
}

bool WindowInputFilter::takeContextMenu(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::ContextMenu || !view_ || !isWithin(receiver, *view_)) return false;
  auto* menuEvent = static_cast<QContextMenuEvent*>(event);
  // Any reason but the mouse counts as the menu key, whose handler gets no point.
  if (menuEvent->reason() == QContextMenuEvent::Mouse) {
    if (handlers_.contextMenuAsked) handlers_.contextMenuAsked(menuEvent->globalPos());
  } else if (handlers_.menuKeyPressed) {
    handlers_.menuKeyPressed();
  }
  event->accept();
  return true;
}

bool WindowInputFilter::takeMenuKey(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !view_ || !isWithin(receiver, *view_)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Modifiers are compared whole, so Ctrl+Shift+F10 matches neither key.
  const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
  const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
  if (!menuKey && !shiftF10) return false;
  // Repeats of a held key are taken too, but ask for no further menu.
  if (!key->isAutoRepeat() && handlers_.menuKeyPressed) handlers_.menuKeyPressed();
  return true;
}

bool WindowInputFilter::takeHistoryButtons(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
  if (button != Qt::BackButton && button != Qt::ForwardButton) return false;
  if (!window_ || !isWithin(receiver, *window_)) return false;
  // The step is taken on the press; the release and double-click are the
  // browser's no more (it would walk its own history).
  if (type == QEvent::MouseButtonPress && handlers_.gesture) {
    handlers_.gesture(button == Qt::BackButton ? PointerGesture::BackButton
                                               : PointerGesture::ForwardButton);
  }
  return true;
}

bool WindowInputFilter::takeWheelZoom(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
  if (!view_ || !isWithin(receiver, *view_)) return false;
  // A wheel's notch is 120; a touchpad sends many small turns that add up.
  constexpr int kNotch = 120;
  // Three turns of 50 add up to 150: the third makes one step and leaves 30. A single turn of -300
  // makes two steps down and leaves -60. Turning back first uses up what is left.
  wheelDelta_ += wheel->angleDelta().y();
  for (; wheelDelta_ >= kNotch; wheelDelta_ -= kNotch) {
    if (handlers_.gesture) handlers_.gesture(PointerGesture::CtrlWheelUp);
  }
  for (; wheelDelta_ <= -kNotch; wheelDelta_ += kNotch) {
    if (handlers_.gesture) handlers_.gesture(PointerGesture::CtrlWheelDown);
  }
  return true;
}

}  // namespace zelvaran
