#include "app/prayer_row_menu.h"

#include "app/reader_web_view.h"

namespace zelvaran {
PrayerRowMenu::PrayerRowMenu(ReaderWebView& view, QMenu& pageMenu, QMenu& prayerMenu,
                             QObject* parent)
    : QObject(parent), view_(&view), pageMenu_(&pageMenu), prayerMenu_(&prayerMenu) {}

void PrayerRowMenu::pageMenuOpened(QPoint pointer) {
  if (!view_) return;
  const int request = ++request_;
  const QPointF point = QPointF(view_->mapFromGlobal(pointer)) / view_->zoomFactor();
  view_->askPrayerAt(point, [self = QPointer<PrayerRowMenu>(this), request](int prayerId) {
    if (!self || request != self->request_ || !self->pageMenu_ || !self->prayerMenu_) return;
    // The person may have closed the menu or chosen from it meanwhile.
    if (prayerId <= 0 || !self->pageMenu_->isVisible()) return;
    self->prayerId_ = prayerId;
    // Where the page menu stands: it opened at the pointer.
    const QPoint at = self->pageMenu_->pos();
    self->pageMenu_->hide();
    self->prayerMenu_->popup(at);
  });
}

}  // namespace zelvaran
