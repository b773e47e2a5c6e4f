#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QLabel;
class QWidget;

namespace zelvaran {

// The skin is drawn for a window of 1000 x 648; a larger window keeps the
// header's height and both its ends, and stretches what lies between them.
inline constexpr QSize kSkinSize(1000, 648);

// Where a control sits relative to the window's edges as it grows.
enum class SkinAnchor {
  Left,       // keeps its place from the left edge (the search bar)
  Right,      // keeps its place from the right edge (the picture buttons)
  SearchBox,  // from the left edge, growing with the window
  Body,       // the browser: everything under the header
};

// How much wider than drawn the search box is in a window of this size.
int searchBoxGrowth(QSize window);

// The place of a control drawn at `drawn` on the skin, in a window of this
// size (at least kSkinSize).
QRect placedOnSkin(QRect drawn, SkinAnchor anchor, QSize window);

// The skin for a window of this size: the drawn skin itself at kSkinSize; in
// a larger window the header's star pattern and the footer's continue in
// step, the bar and the search box's frame stretch, the frame of the browser
// follows the edges.
QPixmap stretchedSkin(const QPixmap& skin, QSize window);

// A window's skin and the controls on it, laid out again for each size.
class SkinFrame {
 public:
  // label shows the skin; picture is the skin as drawn.
  SkinFrame(QLabel* label, const QPixmap& picture);

  // A control where it stands now, its place on the drawn skin.
  void add(QWidget* control, SkinAnchor anchor);
  void layOut(QSize window);

 private:
  struct Placed {
    QPointer<QWidget> control;
    QRect drawn;
    SkinAnchor anchor;
  };
  QPointer<QLabel> label_;
  QPixmap picture_;
  QSize laidOutFor_;
  std::vector<Placed> placed_;
};

}  // namespace zelvaran
