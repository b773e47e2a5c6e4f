#pragma once

#include <QPoint>
#include <QSize>
#include <optional>

namespace zelvaran {

// Top left corner that centres a window of outer size `window` on a screen of
// size `screen`; each half is truncated toward zero, so it may be negative.
QPoint centredTopLeft(QSize screen, QSize window);

// Where a window of outer size `window` stands centred on the primary screen;
// nothing when there is no screen.
std::optional<QPoint> centredOnPrimaryScreen(QSize window);

}  // namespace zelvaran
