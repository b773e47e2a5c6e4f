#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>
#include <functional>

namespace zelvaran {

// Hands the page's scroll position to record a moment after the person
// stops scrolling, and at once when asked (the window closing), so that the
// next run can continue where this one was.
class ScrollRecorder : public QObject {
  Q_OBJECT

 public:
  ScrollRecorder(QWebEngineView& view, std::function<void(int y)> record, QObject* parent);
  void recordNow();

 private:
  QPointer<QWebEngineView> view_;
  std::function<void(int)> record_;
  QTimer settle_;
};

}  // namespace zelvaran
