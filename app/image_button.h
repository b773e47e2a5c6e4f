#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QPixmap>

namespace zelvaran {

// A picture that acts as a button: its own picture over the skin, the hand
// pointer, and a hint that is also its accessible name. Tab reaches it (a
// click does not take the focus from where the reader is typing or reading);
// Space and Enter press it. Disabled, it shows its picture faded into the skin.
class ImageButton : public QAbstractButton {
  Q_OBJECT

 public:
  ImageButton(const QString& name, const QPixmap& picture, QRect geometry, const QString& hint,
              QWidget* parent);

  // The keys that do what the button does: the hint names them after its
  // words, and they are the accessible description, so that a screen reader
  // says the name without them.
  void showKeys(const QKeySequence& keys);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPixmap picture_;
  QString hint_;
};

}  // namespace zelvaran
