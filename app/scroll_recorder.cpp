#include "app/scroll_recorder.h"

#include <QWebEnginePage>
#include <cmath>
#include <utility>

namespace zelvaran {

ScrollRecorder::ScrollRecorder(QWebEngineView& view, std::function<void(int y)> record,
                               QObject* parent)
    : QObject(parent), view_(&view), record_(std::move(record)) {
  // A write per scrolling, not per scrolled pixel.
  settle_.setSingleShot(true);
  settle_.setInterval(800);
  connect(&settle_, &QTimer::timeout, this, [this] { recordNow(); });
  connect(view.page(), &QWebEnginePage::scrollPositionChanged, this, [this] { settle_.start(); });
}

void ScrollRecorder::recordNow() {
  settle_.stop();
  if (!view_ || !record_) return;
  // The page reports device-independent pixels of the zoomed page; the page
  // scrolls in its own.
  const double y = view_->page()->scrollPosition().y() / view_->zoomFactor();
  record_(static_cast<int>(std::lround(y)));
}

}  // namespace zelvaran
