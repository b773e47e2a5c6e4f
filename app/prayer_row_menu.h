#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

namespace zelvaran {

class ReaderWebView;

// The menu of a right-click on a prayer's row. The page menu opens at once,
// as for any right-click; the page is then asked which prayer's row (its
// data-prayer mark) lies under the pointer, and when there is one the prayer
// menu takes the page menu's place. The answer comes later and may find the
// window gone: it touches only what is still there.
class PrayerRowMenu : public QObject {
  Q_OBJECT

 public:
  PrayerRowMenu(ReaderWebView& view, QMenu& pageMenu, QMenu& prayerMenu, QObject* parent);

  // The page menu has just opened for a right-click at pointer (global).
  void pageMenuOpened(QPoint pointer);
  // The prayer the prayer menu was last opened for; 0 before.
  int prayerId() const { return prayerId_; }

 private:
  QPointer<ReaderWebView> view_;
  QPointer<QMenu> pageMenu_;
  QPointer<QMenu> prayerMenu_;
  int prayerId_ = 0;
  int request_ = 0;  // counts right-clicks; an older one's answer is stale
};

}  // namespace zelvaran
