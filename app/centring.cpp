#include "app/centring.h"

namespace zelvaran {

QPoint centredTopLeft(QSize screen, QSize window) {
  // C++ integer division truncates toward zero: (645 - 648) / 2 is -1.
  return QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

}  // namespace zelvaran
