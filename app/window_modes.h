#pragma once

class QWidget;

namespace zelvaran {

// The two modes of the reader's windows. Full screen: the backdrop covers the
// screen and the main window stands centred over it without its caption.
// Window: the backdrop is unmapped (off the screen, 0 x 0) and the main
// window has its caption.
void toggleFullScreenMode(QWidget& mainWindow, QWidget& backdrop);

// Window mode, then every visible window of the program minimised but keep.
void minimiseWindows(QWidget& mainWindow, QWidget& backdrop, const QWidget* keep);

}  // namespace zelvaran
