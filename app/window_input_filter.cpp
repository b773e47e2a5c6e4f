#include "app/window_input_filter.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <utility>

#include "app/widget_area.h"
#include "reader/reader.h"

namespace zelvaran {

WindowInputFilter::WindowInputFilter(const Controls& controls, Handlers handlers, QObject* parent)
    : QObject(parent),
      window_(controls.window),
      view_(controls.view),
      searchEdit_(controls.searchEdit),
      exactLabel_(controls.exactLabel),
      exactCheck_(controls.exactCheck),
      pageMenu_(controls.pageMenu),
      handlers_(std::move(handlers)) {
  qApp->installEventFilter(this);
}

WindowInputFilter::~WindowInputFilter() { qApp->removeEventFilter(this); }

bool WindowInputFilter::eventFilter(QObject* watched, QEvent* event) {
  return takeShiftedKey(watched, event) || takeSearchKey(watched, event) ||
         takeExactLabelClick(watched, event) || openPageMenuOnRightClick(watched, event) ||
         takeHistoryButtons(watched, event) || takeWheelZoom(watched, event);
}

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

bool WindowInputFilter::openPageMenuOnRightClick(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return false;
  if (!view_ || !pageMenu_ || !isWithin(receiver, *view_)) return false;
  pageMenu_->popup(QCursor::pos());
  if (handlers_.pageMenuOpened) handlers_.pageMenuOpened(mouse->globalPosition().toPoint());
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
