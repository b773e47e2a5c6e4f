#pragma once

class QWidget;

namespace zelvaran {

// Removes (on) or restores (off) a window's title bar and frame. A visible
// window stays visible: the flags are changed on its native window directly,
// since QWidget::setWindowFlags would hide it (and end a modal display).
void setCaptionRemoved(QWidget* window, bool removed);
bool captionRemoved(const QWidget* window);

}  // namespace zelvaran
