// The choice of the page's one menu, against a page that answers when the
// test says, or never. The window tests make the same choice with the real
// page.

#include "app/right_click_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <deque>
#include <sstream>

namespace zelvaran {
namespace {

// Where the page says a key's menu opens, in the view's pixels.
constexpr QPoint kKeyPlace(30, 40);

// The page: questions wait until the test answers the oldest.
class Page {
 public:
  RightClickMenu::PageQuestions questions() {
    RightClickMenu::PageQuestions questions;
    questions.prayerAt = [this](QPoint, std::function<void(int)> answer) {
      unanswered.push_back(std::move(answer));
    };
    questions.keyMenuPlace = [this](std::function<void(QPoint, int)> answer) {
      unanswered.push_back([answer](int prayerId) { answer(kKeyPlace, prayerId); });
    };
    return questions;
  }
  void answerOldest(int prayerId) {
    ASSERT_FALSE(unanswered.empty());
    const auto answer = std::move(unanswered.front());
    unanswered.pop_front();
    answer(prayerId);
  }
  std::deque<std::function<void(int)>> unanswered;
};

bool waitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  return done();
}

enum class Place { None, Pointer, KeyPlace, MiddleOfView };

TEST(RightClickMenu, ShowsOneMenuOnceThePersonAndThePageAreReady) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "app_unit_test";
  char* argv[] = {name, nullptr};
  const QApplication app(argc, argv);

  QWidget view;
  view.setGeometry(100, 100, 400, 300);
  view.show();
  const QPoint pointer = view.mapToGlobal(QPoint(50, 60));

  // Steps: press, double (the second press of a double-click), release,
  // asked (the window system's menu event at the pointer), key, answer:N
  // (the page answers its oldest question), wait (until a menu shows: the
  // page has not answered in time).
  const struct {
    const char* steps;
    const char* shown;  // the menus shown, in order
    int prayerId;
    Place place;
  } cases[] = {
      {"press release answer:5", "prayerMenu", 5, Place::Pointer},
      {"press release answer:0", "pageMenu", 0, Place::Pointer},
      // Not before the person asks, however soon the page answers.
      {"press answer:5", "", 0, Place::None},
      {"press answer:5 release", "prayerMenu", 5, Place::Pointer},
      // The press's menu event and its release ask for one menu.
      {"press asked release answer:7", "prayerMenu", 7, Place::Pointer},
      {"press asked answer:2 release", "prayerMenu", 2, Place::Pointer},
      {"asked answer:3", "prayerMenu", 3, Place::Pointer},
      // The answer of a press that another one followed is stale.
      {"press press release answer:0 answer:4", "prayerMenu", 4, Place::Pointer},
      // The second press of a double-click whose first menu is to come
      // asks for nothing more; one whose first menu showed asks anew.
      {"press release double answer:8", "prayerMenu", 8, Place::Pointer},
      {"press release answer:0 double release answer:8", "pageMenu prayerMenu", 8, Place::Pointer},
      // A page that does not answer gets the page menu; its late answer
      // changes nothing.
      {"press release wait answer:5", "pageMenu", 0, Place::Pointer},
      // A key asks the page once, though it comes as a key and as an event.
      {"key key answer:6", "prayerMenu", 6, Place::KeyPlace},
      {"key answer:0", "pageMenu", 0, Place::KeyPlace},
      {"key wait answer:6", "pageMenu", 0, Place::MiddleOfView},
  };
  for (const auto& c : cases) {
    QMenu pageMenu;
    QMenu prayerMenu;
    pageMenu.addAction(QStringLiteral("page"));
    prayerMenu.addAction(QStringLiteral("prayer"));
    QStringList shown;
    QObject::connect(&pageMenu, &QMenu::aboutToShow, [&] { shown << QStringLiteral("pageMenu"); });
    QObject::connect(&prayerMenu, &QMenu::aboutToShow,
                     [&] { shown << QStringLiteral("prayerMenu"); });
    Page page;
    RightClickMenu menu(view, page.questions(), pageMenu, prayerMenu, 20, nullptr);

    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;) {
      if (step == "press") {
        menu.buttonPressed(pointer);
      } else if (step == "double") {
        menu.buttonDoubleClicked(pointer);
      } else if (step == "release") {
        menu.buttonReleased();
      } else if (step == "asked") {
        menu.menuAskedAt(pointer);
      } else if (step == "key") {
        menu.keyPressed();
      } else if (step.starts_with("answer:")) {
        page.answerOldest(std::stoi(step.substr(7)));
      } else if (step == "wait") {
        ASSERT_TRUE(waitFor([&] { return pageMenu.isVisible() || prayerMenu.isVisible(); }))
            << c.steps;
      }
    }
    QApplication::processEvents();

    EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), c.shown) << c.steps;
    EXPECT_EQ(menu.prayerId(), c.prayerId) << c.steps;
    EXPECT_TRUE(page.unanswered.empty()) << c.steps << ": a question too many";
    const QMenu* visible = prayerMenu.isVisible() ? &prayerMenu : &pageMenu;
    const QPoint expected = c.place == Place::Pointer    ? pointer
                            : c.place == Place::KeyPlace ? view.mapToGlobal(kKeyPlace)
                            : c.place == Place::MiddleOfView
                                ? view.mapToGlobal(view.rect().center())
                                : QPoint();
    if (c.place != Place::None) {
      EXPECT_EQ(visible->pos(), expected) << c.steps;
    }
  }
}

}  // namespace
}  // namespace zelvaran
