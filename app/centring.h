#pragma once

#include <QPoint>
#include <QSize>

namespace zelvaran {

// Top left corner that centres a window of outer size `window` on a screen of
// size `screen`; each half is truncated toward zero, so it may be negative.
QPoint centredTopLeft(QSize screen, QSize window);

}  // namespace zelvaran
