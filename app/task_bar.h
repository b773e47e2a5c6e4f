#pragma once

class QWidget;

namespace zelvaran {

// Keeps a window out of the task bar and the window switcher
// (_NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER under X, set on
// the window and asked of the window manager); nothing elsewhere. For the
// backdrop, which a person never handles as a window of its own.
void keepOffTaskBar(QWidget& window);

}  // namespace zelvaran
