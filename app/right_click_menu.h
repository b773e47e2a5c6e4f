#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

namespace zelvaran {

// The one menu of a right-click in the page, or of the menu key: the prayer
// menu on a prayer's row (its data-prayer mark), the page menu anywhere else,
// never one and then the other. The page is asked which row lies under the
// pointer as the right button goes down; the menu shows once the person has
// asked for it (the button comes up, or the window system asks for a context
// menu) and the page has answered, whichever comes last. A page that has not
// answered within the wait (a load under way) gets the page menu.
//
// Answers come later, maybe after the menus or the view went: they touch
// only what is still there.
class RightClickMenu : public QObject {
  Q_OBJECT

 public:
  // What the menu asks the page; an answer comes later, or never.
  struct PageQuestions {
    // The prayer whose row lies at a point of the view (its pixels); 0: none.
    std::function<void(QPoint point, std::function<void(int prayerId)> answer)> prayerAt;
    // Where a menu asked for by key opens (a point of the view) and the
    // prayer whose row lies there.
    std::function<void(std::function<void(QPoint point, int prayerId)> answer)> keyMenuPlace;
  };

  RightClickMenu(QWidget& view, PageQuestions questions, QMenu& pageMenu, QMenu& prayerMenu,
                 int answerWaitMs, QObject* parent);

  // The right button went down at a point of the screen.
  void buttonPressed(QPoint globalPos);
  // It went down the second time of a double-click: the first one's menu,
  // if it is still to come, stands for both.
  void buttonDoubleClicked(QPoint globalPos);
  // The right button came up.
  void buttonReleased();
  // The window system asks for the menu of a click at a point of the screen.
  void menuAskedAt(QPoint globalPos);
  // The menu key, or Shift+F10.
  void keyPressed();

  // The prayer the prayer menu was last shown for; 0 before.
  int prayerId() const { return prayerId_; }

 private:
  // One press or key, from the question to the menu.
  struct Request {
    int number = 0;               // an answer to an older request is stale
    std::optional<QPoint> place;  // where the menu opens (global); for a key, the answer's
    std::optional<int> prayerId;  // the page's answer
    bool asked = false;           // the person is waiting for the menu
  };

  bool menuShowing() const;
  void answered(int number, std::optional<QPoint> place, int prayerId);
  // Shows the menu when both the person and the page are ready; else waits
  // for the page, at most the wait.
  void showWhenReady();
  void show(int prayerId);

  QPointer<QWidget> view_;
  PageQuestions questions_;
  QPointer<QMenu> pageMenu_;
  QPointer<QMenu> prayerMenu_;
  QTimer answerWait_;
  std::optional<Request> request_;
  int requests_ = 0;
  int prayerId_ = 0;
};

}  // namespace zelvaran
