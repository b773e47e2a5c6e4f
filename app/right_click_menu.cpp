#include "app/right_click_menu.h"

#include <utility>

namespace zelvaran {

RightClickMenu::RightClickMenu(QWidget& view, PageQuestions questions, QMenu& pageMenu,
                               QMenu& prayerMenu, int answerWaitMs, QObject* parent)
    : QObject(parent),
      view_(&view),
      questions_(std::move(questions)),
      pageMenu_(&pageMenu),
      prayerMenu_(&prayerMenu) {
  answerWait_.setSingleShot(true);
  answerWait_.setInterval(answerWaitMs);
  connect(&answerWait_, &QTimer::timeout, this, [this] {
    if (request_ && request_->asked) show(0);
  });
}

void RightClickMenu::buttonPressed(QPoint globalPos) {
  if (!view_) return;
  answerWait_.stop();
  const int number = ++requests_;
  request_ = Request{number, globalPos, std::nullopt, false};
  questions_.prayerAt(view_->mapFromGlobal(globalPos),
                      [self = QPointer<RightClickMenu>(this), number](int prayerId) {
                        if (self) self->answered(number, std::nullopt, prayerId);
                      });
}

void RightClickMenu::buttonDoubleClicked(QPoint globalPos) {
  if (!request_) buttonPressed(globalPos);
}

void RightClickMenu::buttonReleased() {
  // Only a press seen here makes a menu: a release after the menu showed
  // (the page answered first) asks for nothing more.
  if (!request_ || request_->asked) return;
  request_->asked = true;
  showWhenReady();
}

void RightClickMenu::menuAskedAt(QPoint globalPos) {
  // Some window systems ask after the release, which may have shown it.
  if (menuShowing()) return;
  // The press asked the page already; a context menu without one asks now.
  if (!request_) buttonPressed(globalPos);
  buttonReleased();
}

void RightClickMenu::keyPressed() {
  // The menu key may come both as a key and as the window system's context
  // menu event: one menu.
  if (!view_ || menuShowing() || (request_ && request_->asked)) return;
  answerWait_.stop();
  const int number = ++requests_;
  request_ = Request{number, std::nullopt, std::nullopt, true};
  questions_.keyMenuPlace(
      [self = QPointer<RightClickMenu>(this), number](QPoint point, int prayerId) {
        if (!self || !self->view_) return;
        self->answered(number, self->view_->mapToGlobal(point), prayerId);
      });
  showWhenReady();
}

bool RightClickMenu::menuShowing() const {
  return (pageMenu_ && pageMenu_->isVisible()) || (prayerMenu_ && prayerMenu_->isVisible());
}

void RightClickMenu::answered(int number, std::optional<QPoint> place, int prayerId) {
  if (!request_ || request_->number != number) return;
  if (place) request_->place = place;
  request_->prayerId = prayerId;
  showWhenReady();
}

void RightClickMenu::showWhenReady() {
  if (!request_ || !request_->asked) return;
  if (request_->prayerId) {
    show(*request_->prayerId);
  } else if (!answerWait_.isActive()) {
    answerWait_.start();
  }
}

void RightClickMenu::show(int prayerId) {
  const Request request = *std::exchange(request_, std::nullopt);
  answerWait_.stop();
  if (!view_) return;
  // A key's menu whose place never came opens in the middle of the view.
  const QPoint place = request.place.value_or(view_->mapToGlobal(view_->rect().center()));
  QMenu* menu = prayerId > 0 ? prayerMenu_.data() : pageMenu_.data();
  if (prayerId > 0) prayerId_ = prayerId;
  if (menu) menu->popup(place);
}

}  // namespace zelvaran
