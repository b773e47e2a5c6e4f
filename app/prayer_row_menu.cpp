#include "app/prayer_row_menu.h"

#include <QWebEnginePage>

namespace zelvaran {
namespace {

// The prayer whose row lies at a point of the page (CSS pixels), 0 for none.
const char kPrayerAtPoint[] =
    "(function (x, y) {"
    "  var e = document.elementFromPoint(x, y);"
    "  var row = e && e.closest ? e.closest('#page_content tr[data-prayer]') : null;"
    "  return row ? parseInt(row.getAttribute('data-prayer'), 10) || 0 : 0;"
    "})(";

}  // namespace

PrayerRowMenu::PrayerRowMenu(QWebEngineView& view, QMenu& pageMenu, QMenu& prayerMenu,
                             QObject* parent)
    : QObject(parent), view_(&view), pageMenu_(&pageMenu), prayerMenu_(&prayerMenu) {}

void PrayerRowMenu::pageMenuOpened(QPoint pointer) {
  if (!view_) return;
  const int request = ++request_;
  const QPointF point = QPointF(view_->mapFromGlobal(pointer)) / view_->zoomFactor();
  const QString script = QLatin1String(kPrayerAtPoint) + QString::number(point.x()) +
                         QLatin1Char(',') + QString::number(point.y()) + QLatin1Char(')');
  view_->page()->runJavaScript(
      script, [self = QPointer<PrayerRowMenu>(this), request](const QVariant& answer) {
        if (!self || request != self->request_ || !self->pageMenu_ || !self->prayerMenu_) return;
        const int prayerId = answer.toInt();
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
