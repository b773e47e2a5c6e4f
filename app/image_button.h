#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace zelvaran {

// A picture that acts as a button: its own picture over the skin, the hand
// pointer and a hint. It takes no keyboard focus, like a picture.
class ImageButton : public QAbstractButton {
  Q_OBJECT

 public:
  ImageButton(const QString& name, const QPixmap& picture, QRect geometry, const QString& hint,
              QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace zelvaran
