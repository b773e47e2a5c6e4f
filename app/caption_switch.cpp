#include "app/caption_switch.h"

#include <QWidget>
#include <QWindow>

namespace zelvaran {

void setCaptionRemoved(QWidget* window, bool removed) {
  Qt::WindowFlags flags = window->windowFlags();
  flags.setFlag(Qt::FramelessWindowHint, removed);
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
