#include "app/image_button.h"

#include <QPainter>

namespace zelvaran {

ImageButton::ImageButton(const QString& name, const QPixmap& picture, QRect geometry,
                         const QString& hint, QWidget* parent)
    : QAbstractButton(parent), picture_(picture) {
  setObjectName(name);
  setGeometry(geometry);
  setToolTip(hint);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), picture_);
}

}  // namespace zelvaran
