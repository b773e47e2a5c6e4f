#include "app/skin_layout.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace zelvaran {
namespace {

// The bands of the drawn skin, from the top.
constexpr int kHeaderBottom = 140;  // the star pattern, title and logo
constexpr int kBarBottom = 176;     // the bar with the search tab
constexpr int kFooterHeight = 18;   // the band of small stars at the bottom
// The patterns repeat every so many pixels (the artwork draws them so).
constexpr int kHeaderPeriod = 80;
constexpr int kFooterPeriod = 48;
// Columns of the bar that stretch: one inside the search box's frame, one of
// the plain bar after the search tab.
constexpr int kSearchBoxColumn = 272;
constexpr int kPlainBarColumn = 341;

int widthGrowth(QSize window) { return std::max(0, window.width() - kSkinSize.width()); }

int heightGrowth(QSize window) { return std::max(0, window.height() - kSkinSize.height()); }

// Fills [from, to) of the rows [top, bottom) with a pattern of the skin that
// repeats every period pixels, in step with the drawn skin placed at origin.
void continuePattern(QPainter& painter, const QPixmap& skin, int top, int bottom, int period,
                     int origin, int from, int to) {
  for (int x = from; x < to;) {
    const int phase = (((x - origin) % period) + period) % period;
    const int width = std::min(period - phase, to - x);
    painter.drawPixmap(QRect(x, top, width, bottom - top), skin,
                       QRect(phase, top, width, bottom - top));
    x += width;
  }
}

void drawHeader(QPainter& painter, const QPixmap& skin, int grow) {
  // Both ends as drawn, the pattern continued to the left of the title.
  painter.drawPixmap(grow, 0, skin, 0, 0, kSkinSize.width(), kHeaderBottom);
  continuePattern(painter, skin, 0, kHeaderBottom, kHeaderPeriod, grow, 0, grow);
}

void drawBar(QPainter& painter, const QPixmap& skin, int grow, int searchGrow) {
  const int height = kBarBottom - kHeaderBottom;
  const auto column = [&](int sourceX, int destX, int width) {
    painter.drawPixmap(QRect(destX, kHeaderBottom, width, height), skin,
                       QRect(sourceX, kHeaderBottom, 1, height));
  };
  const auto part = [&](int sourceX, int destX, int width) {
    painter.drawPixmap(destX, kHeaderBottom, skin, sourceX, kHeaderBottom, width, height);
  };
  part(0, 0, kSearchBoxColumn);
  column(kSearchBoxColumn, kSearchBoxColumn, searchGrow + 1);
  part(kSearchBoxColumn + 1, kSearchBoxColumn + 1 + searchGrow,
       kPlainBarColumn - kSearchBoxColumn - 1);
  column(kPlainBarColumn, kPlainBarColumn + searchGrow, grow - searchGrow + 1);
  part(kPlainBarColumn + 1, kPlainBarColumn + 1 + grow, kSkinSize.width() - kPlainBarColumn - 1);
}

void drawBody(QPainter& painter, const QPixmap& skin, QSize window) {
  const int sourceHeight = kSkinSize.height() - kFooterHeight - kBarBottom;
  const int height = window.height() - kFooterHeight - kBarBottom;
  const int right = kSkinSize.width() - 1;
  painter.drawPixmap(QRect(0, kBarBottom, 1, height), skin, QRect(0, kBarBottom, 1, sourceHeight));
  painter.drawPixmap(QRect(1, kBarBottom, window.width() - 2, height), skin,
                     QRect(1, kBarBottom, right - 1, sourceHeight));
  painter.drawPixmap(QRect(window.width() - 1, kBarBottom, 1, height), skin,
                     QRect(right, kBarBottom, 1, sourceHeight));
}

void drawFooter(QPainter& painter, const QPixmap& skin, QSize window) {
  const int top = window.height() - kFooterHeight;
  const int sourceTop = kSkinSize.height() - kFooterHeight;
  painter.drawPixmap(0, top, skin, 0, sourceTop, kSkinSize.width(), kFooterHeight);
  // The pattern of the footer goes on to the right, in step.
  for (int x = kSkinSize.width(); x < window.width();) {
    const int phase = x % kFooterPeriod;
    const int width = std::min(kFooterPeriod - phase, window.width() - x);
    painter.drawPixmap(x, top, skin, phase, sourceTop, width, kFooterHeight);
    x += width;
  }
}

}  // namespace

int searchBoxGrowth(QSize window) { return std::min(widthGrowth(window) / 2, 300); }

QRect placedOnSkin(QRect drawn, SkinAnchor anchor, QSize window) {
  switch (anchor) {
    case SkinAnchor::Left:
      return drawn;
    case SkinAnchor::Right:
      return drawn.translated(widthGrowth(window), 0);
    case SkinAnchor::SearchBox:
      return drawn.adjusted(0, 0, searchBoxGrowth(window), 0);
    case SkinAnchor::Body:
      return drawn.adjusted(0, 0, widthGrowth(window), heightGrowth(window));
  }
  return drawn;
}

QPixmap stretchedSkin(const QPixmap& skin, QSize window) {
  window = window.expandedTo(kSkinSize);
  if (window == kSkinSize) return skin;
  QPixmap stretched(window);
  QPainter painter(&stretched);
  const int grow = widthGrowth(window);
  drawHeader(painter, skin, grow);
  drawBar(painter, skin, grow, searchBoxGrowth(window));
  drawBody(painter, skin, window);
  drawFooter(painter, skin, window);
  return stretched;
}

SkinFrame::SkinFrame(QLabel* label, const QPixmap& picture) : label_(label), picture_(picture) {
  add(label, SkinAnchor::Body);
}

void SkinFrame::add(QWidget* control, SkinAnchor anchor) {
  // The skin itself covers the window.
  const QRect drawn = control == label_ ? QRect(QPoint(0, 0), kSkinSize) : control->geometry();
  placed_.push_back({control, drawn, anchor});
}

void SkinFrame::layOut(QSize window) {
  window = window.expandedTo(kSkinSize);
  if (window == laidOutFor_) return;
  laidOutFor_ = window;
  for (const Placed& placed : placed_) {
    if (placed.control)
      placed.control->setGeometry(placedOnSkin(placed.drawn, placed.anchor, window));
  }
  if (label_) label_->setPixmap(stretchedSkin(picture_, window));
}

}  // namespace zelvaran
