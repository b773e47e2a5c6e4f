#include "app/caption_switch.h"

#include <QWidget>
#include <QWindow>

namespace zelvaran {

void setCaptionRemoved(QWidget* window, bool removed) {
  Qt::WindowFlags flags = window->windowFlags();
  flags.setFlag(Qt::FramelessWindowHint, removed);
  // With CustomizeWindowHint and title-bar hints Qt drops the frameless hint;
  // without a frame there are no title-bar buttons to customise anyway.
  constexpr Qt::WindowFlags titleHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
  flags.setFlag(Qt::CustomizeWindowHint, !removed && (flags & titleHints));
  if (QWindow* handle = window->windowHandle()) {
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    window->setWindowFlags(flags);
  }
}

bool captionRemoved(const QWidget* window) {
  return window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

}  // namespace zelvaran
