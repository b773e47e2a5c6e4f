#pragma once

#include <QObject>
#include <QWidget>

namespace zelvaran {

// Whether an event's receiver is the area or a widget inside it (the
// browser's own widgets sit inside its view).
inline bool isWithin(const QObject* receiver, const QWidget& area) {
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  return widget && (widget == &area || area.isAncestorOf(widget));
}

}  // namespace zelvaran
