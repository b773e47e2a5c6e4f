// The reader's real windows with Qt WebEngine, driven the way a person would:
// mouse clicks on links in the page, typing in the search box, the picture
// buttons and the right-click menu. Each test starts the windows on its own
// copy of a data folder; the start wait is shortened through ReaderOptions
// (the program itself always waits 2500 ms).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/backdrop_window.h"
#include "app/caption_switch.h"
#include "app/error_box.h"
#include "app/main_window.h"
#include "app/page_printer.h"
#include "app/persian_translation.h"
#include "app/reader_application.h"
#include "app/reader_scheme.h"
#include "app/reader_shell.h"
#include "splash/centring.h"
#include "tests/app/window_test_support.h"
#include "tests/app/x11_windows.h"
#include "tests/support/test_catalog.h"
#include "text/codec.h"

namespace zelvaran {
namespace {

using window_test::kWaitMs;
using window_test::pause;
using window_test::quoted;
using window_test::u;
using window_test::waitFor;

ReaderApplication* app = nullptr;

// Records what the error box would show, and whether the splash was up then;
// modal, it also shows a real message box and waits until it is closed.
class RecordingBox : public ErrorBox {
 public:
  void showError(const QString& text, const QString& detail) override {
    texts.push_back(text);
    details.push_back(detail);
    splashVisible = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == u("splashScreen") && w->isVisible()) splashVisible = true;
    }
    if (modal) {
      QMessageBox box(QMessageBox::Critical, u("Error"), text, QMessageBox::Ok,
                      QApplication::activeWindow());
      box.exec();
    }
  }
  std::vector<QString> texts;
  std::vector<QString> details;
  bool splashVisible = false;
  bool modal = false;
};

// The messages of Qt's categories that reached the terminal.
QStringList& loggedCategories() {
  static QStringList categories;
  return categories;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  void TearDown() override {
    shell_.reset();
    if (expectNoError_) {
      EXPECT_TRUE(box_.texts.empty()) << box_.texts.front().toStdString();
    }
  }

  // The shipped data folder (catalogue, menu scripts, images) copied for one
  // test; `catalogue` replaces its info.dat.
  void makeDataFolder(const QString& catalogue = QString(), bool withCatalogue = true) {
    const bool shippedCatalogue = withCatalogue && catalogue.isEmpty();
    window_test::copyShippedData(dataPath(QString()),
                                 shippedCatalogue ? QStringList{u("info.dat")} : QStringList{});
    if (!catalogue.isEmpty()) {
      ASSERT_TRUE(QFile::rename(catalogue, dataPath(u("info.dat"))));
    }
  }

  // The program's folder: the temporary folder, or a folder in it.
  QString appFolder() const {
    return appSubfolder_.isEmpty() ? dir_.path() : dir_.filePath(appSubfolder_);
  }
  QString dataPath(const QString& name) const { return appFolder() + u("/data/") + name; }

  QString appSubfolder_;

  ReaderOptions options() const {
    ReaderOptions o;
    o.appPath = appFolder().toStdString() + "/";
    o.startWaitMs = 0;
    o.settingsFile = dir_.filePath(u("zelvaran.conf")).toStdString();
    o.readingStoreFile = dir_.filePath(u("reading.sqlite")).toStdString();
    // The page answers a right-click in a few milliseconds, a loaded machine's
    // in more: the menus shown are the page's answer, never the wait's.
    o.menuAnswerWaitMs = kWaitMs;
    return o;
  }

  // Starts the windows and waits for the start page's first render.
  void start() {
    shell_ = std::make_unique<ReaderShell>(*app, options(), box_);
    showStarted();
  }

  // Shows the windows of a shell just made and waits for the first render.
  void showStarted() {
    ASSERT_FALSE(shell_->failed());
    renders_ = 0;
    QObject::connect(&view(), &ReaderWebView::innerHtmlSet, [this](const QString& id) {
      if (id == u("page_content")) ++renders_;
    });
    shell_->show();
    ASSERT_TRUE(waitFor([&] { return main().isVisible(); }, kWaitMs));
    waitForRender(0);
  }

  MainWindow& main() { return shell_->mainWindow(); }
  BackdropWindow& backdrop() { return shell_->backdrop(); }
  // A control of the main window, by its object name.
  template <typename Control>
  Control* control(const char* name) {
    Control* found = main().findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  ReaderWebView& view() { return main().view(); }

  void waitForRender(int before) {
    ASSERT_TRUE(waitFor([&] { return renders_ > before; }, kWaitMs))
        << "no render; address " << view().url().toString().toStdString();
  }

  QVariant js(const QString& script) { return window_test::runScript(view(), script); }

  QString text(const QString& selector) {
    return js(u("(function(){var e=document.querySelector(") + quoted(selector) +
              u(");return e?e.innerText:'(none)';})()"))
        .toString()
        .trimmed();
  }

  int count(const QString& selector) {
    return js(u("document.querySelectorAll(") + quoted(selector) + u(").length")).toInt();
  }

  QWidget* input() { return window_test::mouseInputOf(view()); }
  QPoint centreOf(const QString& selector) { return window_test::centreOf(view(), selector); }

  // Runs the event loop as the program does; returns its exit status.
  static int runLoop() {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(kWaitMs);
    return app->exec();
  }

  // Types text into a widget key by key (QTest::keyClicks knows only ASCII).
  static void type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.unicode()), QString(c), Qt::NoModifier);
    }
  }

  // The box around an element's text, scrolled into sight.
  QRect textBox(const QString& selector) {
    const QVariantList r =
        js(u("(function(){var e=document.querySelector(") + quoted(selector) +
           u(");if(!e)return [];e.scrollIntoView({block:'center'});var g=document.createRange();"
             "g.selectNodeContents(e);var b=g.getBoundingClientRect();"
             "return [b.left,b.top,b.width,b.height];})()"))
            .toList();
    EXPECT_EQ(r.size(), 4) << "no element " << selector.toStdString();
    return r.size() == 4 ? QRect(int(r[0].toDouble()), int(r[1].toDouble()), int(r[2].toDouble()),
                                 int(r[3].toDouble()))
                         : QRect();
  }

  // The id of the prayer listed n-th (from 0) on the page, and its text's cell.
  QString listedPrayerId(int n) {
    return js(u("document.querySelectorAll('#page_content td.row_text')[") + QString::number(n) +
              u("].parentNode.getAttribute('data-prayer')"))
        .toString();
  }
  static QString prayerTextCell(const QString& prayerId) {
    return u("#page_content tr[data-prayer='") + prayerId + u("'] td.row_text");
  }

  // Clicks a link as a person would and waits for the page it leads to.
  void follow(const QString& selector) {
    const QPoint at = centreOf(selector);
    const int before = renders_;
    QTest::mouseMove(input(), at);
    QTest::mouseClick(input(), Qt::LeftButton, {}, at);
    waitForRender(before);
  }

  QTemporaryDir dir_;
  RecordingBox box_;
  std::unique_ptr<ReaderShell> shell_;
  int renders_ = 0;
  bool expectNoError_ = true;
};

TEST_F(WindowTest, StartsFullScreenWithTheStartGroupAndTheMenu) {
  makeDataFolder();
  start();

  // Group 7's title and its 20 prayers with their translations.
  EXPECT_EQ(text(u("#page_content td.thisTitle[style*='padding']")), u("ادعيه قرآني"));
  EXPECT_EQ(count(u("#page_content td.row_text")), 20);
  EXPECT_EQ(count(u("#page_content td.row_translate")), 20);
  EXPECT_TRUE(text(u("#page_content")).contains(u("پروردگارا، در دنيا به ما نيکي عطا کن")));
  // The menu script made the menu: five top-level groups, sub-lists hidden.
  EXPECT_EQ(js(u("document.getElementById('Menu1').getAttribute('data-c-ready')")).toString(),
            u("1"));
  EXPECT_EQ(count(u("#Menu1 > li")), 5);
  const QString subList = u("#Menu1 > li:first-child > ul");
  const QString display =
      u("getComputedStyle(document.querySelector(") + quoted(subList) + u(")).display");
  EXPECT_EQ(js(display).toString(), u("none"));
  // Resting the pointer on a group with sub-groups opens them as a fly-out.
  const QPoint at = centreOf(u("#Menu1 > li:first-child > a"));
  QTest::mouseMove(input(), at);
  EXPECT_TRUE(waitFor([&] { return js(display).toString() == u("block"); }, kWaitMs));

  // Full-screen mode: the main window has no frame and fills the screen; the
  // white backdrop, which on a screen smaller than the skin would show
  // around it with its footer at the bottom, is off the screen; the splash
  // is gone.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ASSERT_EQ(screen, QRect(0, 0, 1366, 768));
  EXPECT_EQ(backdrop().y(), -5000);
  EXPECT_EQ(backdrop().palette().color(QPalette::Window), QColor(Qt::white));
  backdrop().resize(1000, 700);
  EXPECT_EQ(backdrop().findChild<QLabel*>(u("footerLabel"))->geometry(),
            QRect(0, 700 - 13, 1000, 13));
  EXPECT_TRUE(captionRemoved(&main()));
  EXPECT_EQ(main().geometry(), screen);
  EXPECT_EQ(main().windowTitle(), u("زلوران"));
  EXPECT_EQ(main().windowModality(), Qt::ApplicationModal);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(w->objectName() == u("splashScreen") && w->isVisible());
  }

  // The controls where the layout puts them on a screen 366 x 120 pixels
  // larger than the skin: the search bar at the left, its box 183 pixels
  // wider; the picture buttons at the right; the browser takes the rest.
  // Each with hint, pointer and direction.
  struct Control {
    const char* name;
    QRect rect;
    bool shown;
    const char* hint;
    bool hand;
    bool rightToLeft;
  };
  for (const Control& c : {
           Control{"skin", {0, 0, 1366, 768}, true, "", false, false},
           Control{"minimiseButton", {1277, 4, 23, 23}, true, "کوچک کردن برنامه", true, false},
           Control{"fullScreenButton", {1307, 10, 23, 22}, true, "نمايش تمام صفحه", true, false},
           Control{"exitButton", {1335, 20, 23, 22}, true, "خروج از برنامه", true, false},
           Control{"searchEdit", {234, 151, 259, 21}, true, "", false, true},
           Control{"groupCombo", {79, 151, 151, 22}, true, "", false, true},
           Control{"exactCheck", {60, 154, 13, 17}, true, "", false, true},
           Control{"exactLabel", {31, 155, 26, 14}, true, "", false, true},
           Control{"searchButton", {3, 153, 19, 18}, true, "جستجو", true, false},
           Control{"view", {1, 176, 1364, 574}, true, nullptr, false, false},
           Control{"backButton", {1334, 150, 23, 22}, true, "صفحه قبل", true, false},
           Control{"forwardButton", {1307, 150, 23, 22}, true, "صفحه بعد", true, false},
       }) {
    auto* w = main().findChild<QWidget*>(u(c.name));
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->geometry(), c.rect) << c.name;
    EXPECT_EQ(w->isVisible(), c.shown) << c.name;
    if (c.hint) {  // the view's own hint is the title of the link under the pointer
      EXPECT_EQ(w->toolTip(), u(c.hint)) << c.name;
    }
    EXPECT_EQ(w->cursor().shape() == Qt::PointingHandCursor, c.hand) << c.name;
    if (c.rightToLeft) {
      EXPECT_EQ(w->layoutDirection(), Qt::RightToLeft) << c.name;
    }
  }
  EXPECT_EQ(control<QLabel>("exactLabel")->text(), u("دقيق"));
  // The search bar's list: the group on display, chosen, then all groups,
  // then the five top-level groups.
  ASSERT_EQ(control<QComboBox>("groupCombo")->count(), 7);
  EXPECT_EQ(control<QComboBox>("groupCombo")->itemText(0), u("ادعيه قرآني"));
  EXPECT_EQ(control<QComboBox>("groupCombo")->itemData(0), QVariant(7));
  EXPECT_EQ(control<QComboBox>("groupCombo")->itemText(1), u("همه گروه ها"));
  EXPECT_EQ(control<QComboBox>("groupCombo")->itemData(1), QVariant(-1));
  EXPECT_EQ(control<QComboBox>("groupCombo")->itemText(4), u("اذکار"));
  EXPECT_EQ(control<QComboBox>("groupCombo")->itemData(4), QVariant(40));
  EXPECT_EQ(control<QComboBox>("groupCombo")->currentIndex(), 0);
}

// A program folder and a runtime folder whose names hold a space, "#", "%"
// and a Persian letter: the start page shows, and links lead where they say.
TEST_F(WindowTest, FoldersWithAnyNameWork) {
  appSubfolder_ = u("app a#%ف");
  makeDataFolder();
  const QString runtime = dir_.filePath(u("run a#%ف"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  start();
  qputenv("XDG_RUNTIME_DIR", previous);
  EXPECT_GT(count(u("#Menu1 li")), 10);  // the menu script came from the data folder
  follow(u("#Menu1 > li > a[href$='?id=40']"));
  EXPECT_EQ(text(u("#page_content td.thisTitle[style*='padding']")), u("اذکار"));
  follow(u("#page_content a.subMenu[href$='?id=41']"));
  EXPECT_EQ(text(u("#page_content td.thisTitle[style*='padding']")), u("تسبيح و ستايش"));
  EXPECT_TRUE(view().url().toString(QUrl::FullyEncoded).contains(u("run%20a%23%25%D9%81/")));
}

TEST_F(WindowTest, MenuSubGroupAndBreadcrumbLinksShowTheirGroups) {
  makeDataFolder();
  start();
  const QString title = u("#page_content td.thisTitle[style*='padding']");

  follow(u("#Menu1 > li > a[href$='?id=40']"));
  EXPECT_EQ(text(title), u("اذکار"));
  EXPECT_EQ(toFileUrl(view().url()).toString(),
            QUrl::fromLocalFile(QString::fromStdString(main().reader().indexPath())).toString() +
                u("?id=40"));
  EXPECT_EQ(count(u("#page_content td.row_text")), 6);

  follow(u("#page_content a.subMenu[href$='?id=41']"));
  EXPECT_EQ(text(title), u("تسبيح و ستايش"));
  EXPECT_EQ(count(u("#page_content a.abcd")), 2);

  follow(u("#page_content a.abcd[href$='?id=40']"));
  EXPECT_EQ(text(title), u("اذکار"));
  EXPECT_EQ(main().reader().pageState().history.size(), 4u);
}

TEST_F(WindowTest, PagerLinkShowsTheNextPageOfALargeGroup) {
  // One group of 505 prayers, so that its page has a pager.
  std::vector<testing::TestPrayer> prayers;
  for (int i = 1; i <= 505; ++i) {
    const std::string n = std::to_string(i);
    prayers.push_back({i, 7, "متن " + n, "ترجمه " + n, static_cast<double>(i)});
  }
  const std::string catalogue = testing::writeCatalogFile(
      dir_.path().toStdString(), {{7, 0, "گروه بزرگ", 1, "پاورقي"}}, prayers);
  makeDataFolder(QString::fromStdString(catalogue));
  start();

  EXPECT_EQ(count(u("#page_content td.row_text")), 500);
  ASSERT_TRUE(waitFor([&] { return count(u("#google a")) > 0; }, kWaitMs));
  // The same links above the list, at hand before its 500 rows.
  const QString above = u("#page_content > .zelvaran-pager-copy:first-child a");
  EXPECT_GT(count(above), 0);
  EXPECT_EQ(count(above), count(u("#google a")));
  follow(u("#google a[href$='?id=7?page=2']"));
  EXPECT_EQ(count(u("#page_content td.row_text")), 5);
  EXPECT_EQ(text(u("#page_content td.row_text")), u("متن 501"));
  EXPECT_EQ(main().reader().pageState().paging.currentPage, 2);
  EXPECT_EQ(count(above), count(u("#google a")));
  follow(u("#page_content .zelvaran-pager-copy a[href$='?id=7?page=1']"));
  EXPECT_EQ(count(u("#page_content td.row_text")), 500);
  EXPECT_EQ(main().reader().pageState().paging.currentPage, 1);
}

TEST_F(WindowTest, SearchFromTheKeyboardHighlightsAndLeadsBackToTheResults) {
  makeDataFolder();
  start();

  // Too short: the message box, nothing rendered.
  QTest::keyClicks(control<QLineEdit>("searchEdit"), u(" a "));
  QTest::keyClick(control<QLineEdit>("searchEdit"), Qt::Key_Return);
  ASSERT_EQ(box_.texts.size(), 1u);
  EXPECT_EQ(box_.texts[0], u("عبارت مناسبي را براي جستجو وارد نکرده ايد"));
  box_.texts.clear();

  control<QLineEdit>("searchEdit")->clear();
  type(control<QLineEdit>("searchEdit"), u("پروردگارا"));
  EXPECT_EQ(main().reader().searchBar().text, std::string("پروردگارا"));
  int before = renders_;
  QTest::keyClick(control<QLineEdit>("searchEdit"), Qt::Key_Return, Qt::ShiftModifier);
  waitForRender(before);
  EXPECT_TRUE(text(u("#page_content")).contains(u("تعداد کل نتايج 50")));
  const int marks = count(u("#page_content font[style*='background-color:#cdfccf']"));
  EXPECT_GE(marks, 25);
  EXPECT_EQ(text(u("#page_content font[style*='background-color:#cdfccf']")), u("پروردگارا"));
  ASSERT_TRUE(waitFor([&] { return count(u("#google a")) > 0; }, kWaitMs));

  // Page 2 of the results through the pager.
  follow(u("#google a[href$='?id=-1?page=2']"));
  EXPECT_TRUE(text(u("#page_content")).contains(u("2 از 2")));

  // A result opens its group; the link there leads back to page 2.
  follow(u("#page_content a[href^='?id=']"));
  EXPECT_TRUE(view().url().toString().contains(u("?backPage=2")));
  follow(u("#page_content a[href='?id=-1?page=2']"));
  EXPECT_TRUE(text(u("#page_content")).contains(u("2 از 2")));
  EXPECT_TRUE(text(u("#page_content")).contains(u("پروردگارا")));
}

// A search where the person is, in everyday spelling; a result opened; Back
// shows the results again with their highlights, Forward the result.
TEST_F(WindowTest, BackFromAResultShowsTheResultsAndForwardTheResult) {
  makeDataFolder();
  start();
  auto* groups = control<QComboBox>("groupCombo");
  follow(u("#page_content a.subMenu[href$='?id=9']"));
  EXPECT_EQ(groups->itemData(groups->currentIndex()), QVariant(9));  // the group on display
  follow(u("#page_content a.abcd[href$='?id=7']"));
  EXPECT_EQ(groups->itemData(groups->currentIndex()), QVariant(7));

  type(control<QLineEdit>("searchEdit"), u("ربنا آتنا في الدنيا حسنة"));
  int before = renders_;
  QTest::keyClick(control<QLineEdit>("searchEdit"), Qt::Key_Return);
  waitForRender(before);
  const QString results = text(u("#page_content"));
  EXPECT_TRUE(results.contains(u("ادعيه قرآني"))) << results.left(200).toStdString();
  const QString mark = u("#page_content font[style*='background-color:#cdfccf']");
  const int marks = count(mark);
  EXPECT_GE(marks, 1);
  // The first result's own words, from its first letter to the end of the
  // phrase, with all their marks.
  const QString snippet = text(u("#page_content a[href*='?hit=']"));
  EXPECT_TRUE(snippet.startsWith(u("1 - ") + text(mark))) << snippet.toStdString();
  EXPECT_TRUE(text(mark).endsWith(u("ٗ"))) << text(mark).toStdString();
  EXPECT_EQ(text(mark).count(QLatin1Char(' ')), 4);

  follow(u("#page_content a[href*='?hit=']"));
  EXPECT_TRUE(view().url().toString().contains(u("?hit=")));
  EXPECT_EQ(count(u("#page_content tr#hit")), 1);
  const QString result = view().url().toString();

  before = renders_;
  QTest::keyClick(input(), Qt::Key_Left, Qt::AltModifier);
  waitForRender(before);
  EXPECT_TRUE(view().url().toString().endsWith(u("?id=-1?page=1")));
  EXPECT_EQ(text(u("#page_content")), results);
  EXPECT_EQ(count(mark), marks);

  before = renders_;
  QTest::keyClick(input(), Qt::Key_Right, Qt::AltModifier);
  waitForRender(before);
  EXPECT_EQ(view().url().toString(), result);
  EXPECT_EQ(count(u("#page_content tr#hit")), 1);
}

TEST_F(WindowTest, RightClickInTheBrowserOpensTheMenuAndCopiesTheSelection) {
  makeDataFolder();
  start();
  js(u("window.zvPresses=0;document.addEventListener('mousedown',function(){zvPresses++},true);"));

  // A right-click on the skin opens nothing.
  QTest::mouseClick(control<QLabel>("skin"), Qt::RightButton, {}, QPoint(500, 60));
  EXPECT_FALSE(control<QMenu>("contextMenu")->isVisible());

  // Select the title by dragging across it, right to left.
  const QRect title = textBox(u("#page_content td.thisTitle[style*='padding']"));
  const QPoint word = title.center();
  const int y = title.center().y();
  QTest::mouseMove(input(), QPoint(title.right() + 3, y));
  QTest::mousePress(input(), Qt::LeftButton, {}, QPoint(title.right() + 3, y));
  for (int x = title.right(); x > title.left() - 4; x -= 8) QTest::mouseMove(input(), QPoint(x, y));
  QTest::mouseMove(input(), QPoint(title.left() - 3, y));
  QTest::mouseRelease(input(), Qt::LeftButton, {}, QPoint(title.left() - 3, y));
  ASSERT_TRUE(waitFor([&] { return !view().page()->selectedText().isEmpty(); }, kWaitMs));
  const QString selected = view().page()->selectedText().trimmed();
  EXPECT_EQ(selected, u("ادعيه قرآني"));
  ASSERT_TRUE(waitFor([&] { return js(u("zvPresses")).toInt() >= 1; }, kWaitMs));
  const int pagePresses = js(u("zvPresses")).toInt();

  // A right click and a right double-click inside the browser: the menu,
  // and the page sees neither.
  QTest::mouseClick(input(), Qt::RightButton, {}, word);
  EXPECT_TRUE(waitFor([&] { return control<QMenu>("contextMenu")->isVisible(); }, kWaitMs));
  control<QMenu>("contextMenu")->hide();
  // The double-click's second press, as QTest sends it, and its release.
  QTest::mouseDClick(input(), Qt::RightButton, {}, word);
  QTest::mouseRelease(input(), Qt::RightButton, {}, word);
  EXPECT_TRUE(waitFor([&] { return control<QMenu>("contextMenu")->isVisible(); }, kWaitMs));
  pause(200);
  EXPECT_EQ(js(u("zvPresses")).toInt(), pagePresses);

  // "Copy" puts the selection on the clipboard.
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(
      control<QMenu>("contextMenu"), Qt::LeftButton, {},
      control<QMenu>("contextMenu")->actionGeometry(control<QAction>("copyAction")).center());
  EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), selected);
}

TEST_F(WindowTest, HistoryButtonsKeysAndMouseButtonsWalkTheReadersHistory) {
  makeDataFolder();
  start();
  auto* back = control<QAbstractButton>("backButton");
  auto* forward = control<QAbstractButton>("forwardButton");
  EXPECT_FALSE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  follow(u("#Menu1 > li > a[href$='?id=40']"));
  follow(u("#page_content a.subMenu[href$='?id=41']"));
  EXPECT_TRUE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());

  const QPoint inPage = centreOf(u("#page_content td.thisTitle[style*='padding']"));
  struct Step {
    const char* way;
    std::function<void()> take;
    const char* title;
  };
  const std::vector<Step> steps = {
      {"Alt+Left", [&] { QTest::keyClick(input(), Qt::Key_Left, Qt::AltModifier); }, "اذکار"},
      {"Alt+Right", [&] { QTest::keyClick(input(), Qt::Key_Right, Qt::AltModifier); },
       "تسبيح و ستايش"},
      {"mouse back", [&] { QTest::mouseClick(input(), Qt::BackButton, {}, inPage); }, "اذکار"},
      {"mouse forward", [&] { QTest::mouseClick(input(), Qt::ForwardButton, {}, inPage); },
       "تسبيح و ستايش"},
      {"Backspace", [&] { QTest::keyClick(input(), Qt::Key_Backspace); }, "اذکار"},
      {"forward button", [&] { QTest::mouseClick(forward, Qt::LeftButton); }, "تسبيح و ستايش"},
      {"back button", [&] { QTest::mouseClick(back, Qt::LeftButton); }, "اذکار"},
      {"back button", [&] { QTest::mouseClick(back, Qt::LeftButton); }, "ادعيه قرآني"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.way);
    const int before = renders_;
    step.take();
    waitForRender(before);
    EXPECT_EQ(text(u("#page_content td.thisTitle[style*='padding']")), u(step.title));
    const Reader& reader = main().reader();
    EXPECT_EQ(back->isEnabled(), reader.canGoBack());
    EXPECT_EQ(forward->isEnabled(), reader.canGoForward());
  }
  // At the first entry: the back button is disabled and goes nowhere.
  EXPECT_FALSE(back->isEnabled());
  EXPECT_EQ(main().reader().pageState().historyIndex, 0);

  // In the search box Backspace edits the text.
  const std::size_t entries = main().reader().pageState().history.size();
  auto* edit = control<QLineEdit>("searchEdit");
  edit->setFocus();
  QTest::keyClicks(edit, u("ab"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), u("a"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QString());
  pause(100);
  EXPECT_EQ(main().reader().pageState().history.size(), entries);
}

TEST_F(WindowTest, KeysFindGoFullScreenAndCloseTheMenus) {
  makeDataFolder();
  start();
  auto* edit = control<QLineEdit>("searchEdit");
  edit->setText(u("خدا"));
  view().setFocus();
  QTest::keyClick(input(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), u("خدا"));

  QTest::keyClick(edit, Qt::Key_F11);
  EXPECT_FALSE(captionRemoved(&main()));
  EXPECT_EQ(backdrop().y(), -5000);
  QTest::keyClick(input(), Qt::Key_F11);
  EXPECT_TRUE(captionRemoved(&main()));
  EXPECT_EQ(main().geometry(), QGuiApplication::primaryScreen()->geometry());

  // A fly-out opened by the pointer closes with Esc. The pointer aims once the
  // page has taken the full screen's width: before that, the menu on the
  // right stands where the narrower window had it.
  ASSERT_TRUE(waitFor([&] {
    return js(u("window.innerWidth")).toInt() == qRound(view().width() / view().zoomFactor());
  }));
  const QString display =
      u("getComputedStyle(document.querySelector('#Menu1 > li:first-child > "
        "ul')).display");
  QTest::mouseMove(input(), centreOf(u("#Menu1 > li:first-child > a")));
  ASSERT_TRUE(waitFor([&] { return js(display).toString() == u("block"); }));
  QTest::keyClick(input(), Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return js(display).toString() == u("none"); }));
  pause(300);  // and it stays closed under the resting pointer
  EXPECT_EQ(js(display).toString(), u("none"));
}

TEST_F(WindowTest, ZoomFollowsTheKeysAndTheWheelAndSurvivesARestart) {
  makeDataFolder();
  start();
  const auto pageWidth = [&] { return js(u("window.innerWidth")).toDouble(); };
  const double fullWidth = pageWidth();
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.0);
  QTest::keyClick(input(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.1);
  QTest::keyClick(input(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.25);
  QTest::keyClick(input(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.1);
  // One notch of the wheel with Ctrl held is one step; half a notch is none.
  const auto wheel = [&](int delta) {
    const QPoint at(400, 200);
    QWheelEvent event(at, input()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(input(), &event);
  };
  wheel(120);
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.25);
  wheel(60);
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.25);
  EXPECT_TRUE(waitFor([&] { return std::abs(pageWidth() - fullWidth / 1.25) < 2; })) << pageWidth();

  shell_.reset();
  start();
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.25);
  EXPECT_TRUE(waitFor([&] { return std::abs(pageWidth() - fullWidth / 1.25) < 2; }, 3000))
      << pageWidth();
  QTest::keyClick(input(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.0);

  shell_.reset();
  start();
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.0);
  EXPECT_NEAR(pageWidth(), fullWidth, 1);
}

// Every text of the page on display whose colour reads under 4.5:1 against
// the background it stands on (the first ancestor's that is not clear).
QString lowContrastTexts(const std::function<QVariant(const QString&)>& js) {
  return js(u("(function () {"
              "  function rgb(s) { return (s.match(/[\\d.]+/g) || []).map(Number); }"
              "  function lum(c) {"
              "    var a = c.slice(0, 3).map(function (v) { v /= 255;"
              "      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });"
              "    return 0.2126 * a[0] + 0.7152 * a[1] + 0.0722 * a[2];"
              "  }"
              "  function ground(e) {"
              "    for (; e; e = e.parentElement) {"
              "      var c = rgb(getComputedStyle(e).backgroundColor);"
              "      if (c.length < 4 || c[3] > 0) return c;"
              "    }"
              "    return [255, 255, 255];"
              "  }"
              "  var low = [], all = document.body.getElementsByTagName('*');"
              "  for (var i = 0; i < all.length; i++) {"
              "    var e = all[i], text = false;"
              "    for (var n = e.firstChild; n; n = n.nextSibling)"
              "      if (n.nodeType === 3 && n.data.trim()) text = true;"
              "    if (!text || !e.getClientRects().length) continue;"
              "    var f = lum(rgb(getComputedStyle(e).color)), b = lum(ground(e));"
              "    var ratio = (Math.max(f, b) + 0.05) / (Math.min(f, b) + 0.05);"
              "    if (ratio < 4.5) low.push(e.tagName + '.' + e.className + ' '"
              "      + getComputedStyle(e).color + ' ' + ratio.toFixed(2) + ' ' + "
              "e.outerHTML.slice(0, 120));"
              "  }"
              "  return low.join('; ');"
              "})()"))
      .toString();
}

// The prayer texts read at 1.4 times the pages' 11pt and every text colour
// at 4.5:1 at least, by the view's own style sheet; A+, A- and the face
// change the Arabic and are kept for the next run.
TEST_F(WindowTest, PrayerTextsAreLargeAndClearAndTheReaderChoosesTheirSizeAndFace) {
  makeDataFolder();
  start();
  const auto style = [&](const char* property) {
    return js(u("getComputedStyle(document.querySelector('#page_content td.row_text')).") +
              QLatin1String(property))
        .toString();
  };
  const auto fontPixels = [&] { return style("fontSize").chopped(2).toDouble(); };
  const double pagePixels = 11 * 96 / 72.0;
  EXPECT_GE(fontPixels(), 1.4 * pagePixels - 0.01);
  EXPECT_TRUE(style("fontFamily").startsWith(u("\"Noto Naskh Arabic\"")))
      << style("fontFamily").toStdString();
  const auto jsCall = [this](const QString& script) { return js(script); };
  EXPECT_EQ(lowContrastTexts(jsCall).toStdString(), "") << "start page";
  type(control<QLineEdit>("searchEdit"), u("پروردگارا"));
  int before = renders_;
  QTest::keyClick(control<QLineEdit>("searchEdit"), Qt::Key_Return);
  waitForRender(before);
  ASSERT_GT(count(u("#page_content font[style*='background-color:#cdfccf']")), 0);
  ASSERT_TRUE(waitFor([&] { return count(u("#google a")) > 0; }, kWaitMs));
  EXPECT_EQ(lowContrastTexts(jsCall).toStdString(), "") << "results page";
  before = renders_;
  view().navigate(main().reader().indexPath() + "?id=9");
  waitForRender(before);
  EXPECT_EQ(lowContrastTexts(jsCall).toStdString(), "") << "group page";
  // The page file is as the reader wrote it: the style is the view's.
  QFile page(QString::fromStdString(main().reader().indexPath()));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_FALSE(page.readAll().contains("007a29"));

  before = renders_;
  view().navigate(main().reader().indexPath() + "?id=7");
  waitForRender(before);
  const double first = fontPixels();
  QTest::keyClick(input(), Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(waitFor([&] { return fontPixels() > first * 1.05; }, 5000)) << fontPixels();
  QTest::keyClick(input(), Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::mouseClick(control<QAbstractButton>("smallerTextButton"), Qt::LeftButton);
  const double larger = first * 1.1;
  EXPECT_TRUE(waitFor([&] { return std::abs(fontPixels() - larger) < 0.5; }, 5000)) << fontPixels();
  // The page zoom is another thing.
  EXPECT_DOUBLE_EQ(view().zoomFactor(), 1.0);
  QAction* amiri = nullptr;
  for (QAction* face : control<QMenu>("faceMenu")->actions()) {
    if (face->text() == u("Amiri")) amiri = face;
  }
  ASSERT_NE(amiri, nullptr) << "fonts-hosny-amiri is not installed";
  amiri->trigger();
  EXPECT_TRUE(waitFor([&] { return style("fontFamily").startsWith(u("Amiri")); }, 5000))
      << style("fontFamily").toStdString();

  shell_.reset();
  start();
  EXPECT_TRUE(style("fontFamily").startsWith(u("Amiri"))) << style("fontFamily").toStdString();
  EXPECT_NEAR(fontPixels(), larger, 0.5);
}

// A text of a Qt dialog in Persian: Arabic letters, no Latin ones.
bool isPersian(const QString& text) {
  return text.contains(QRegularExpression(u("[\\x{0600}-\\x{06FF}]"))) &&
         !text.contains(QRegularExpression(u("[A-Za-z]")));
}

TEST_F(WindowTest, PrintOpensThePrintDialogAndSaveAsPdfWritesThePage) {
  makeDataFolder();
  start();
  const auto topLevel = [](const char* name) -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    }
    return nullptr;
  };
  // Ctrl+P: the print preview, in Persian.
  QTest::keyClick(input(), Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(waitFor([&] { return topLevel("printPreview") != nullptr; }, 10000));
  EXPECT_TRUE(isPersian(topLevel("printPreview")->windowTitle()))
      << topLevel("printPreview")->windowTitle().toStdString();
  qobject_cast<QDialog*>(topLevel("printPreview"))->reject();

  // The right-click menu: Copy, Print…, Save as PDF…, the prayer text size
  // and face, in Persian and laid right to left.
  auto* menu = control<QMenu>("contextMenu");
  EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
  QStringList entries;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) entries << action->text();
  }
  EXPECT_EQ(entries, (QStringList{u("رونوشت"), u("چاپ…"), u("ذخیره به صورت PDF…"),
                                  u("درشت‌تر کردن متن دعا"),
                                  u("ریزتر کردن متن دعا"), u("قلم متن عربی")}));
  // Each entry shows its keys beside its text, as QMenu does for an action
  // whose shortcut is visible in a context menu; a line after Copy.
  QStringList shown;
  for (QAction* action : menu->actions()) {
    const bool withKeys = action->isShortcutVisibleInContextMenu() && !action->shortcut().isEmpty();
    shown << (action->isSeparator() ? u("-")
              : withKeys            ? action->text() + u("\t") + action->shortcut().toString()
                                    : action->text());
  }
  EXPECT_EQ(shown, (QStringList{u("رونوشت"), u("-"), u("چاپ…\tCtrl+P"), u("ذخیره به صورت PDF…"),
                                u("-"), u("درشت‌تر کردن متن دعا\tCtrl+Shift+="),
                                u("ریزتر کردن متن دعا\tCtrl+Shift+-"), u("قلم متن عربی")}));
  // On the title: a prayer's row would have the prayer menu.
  QTest::mouseClick(input(), Qt::RightButton, {},
                    centreOf(u("#page_content td.thisTitle[style*='padding']")));
  ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }, kWaitMs));
  QTest::mouseClick(menu, Qt::LeftButton, {},
                    menu->actionGeometry(control<QAction>("pdfAction")).center());
  ASSERT_TRUE(waitFor([&] { return topLevel("pdfDialog") != nullptr; }, 10000));
  auto* dialog = qobject_cast<QFileDialog*>(topLevel("pdfDialog"));
  ASSERT_NE(dialog, nullptr);
  const QString pdf = dir_.filePath(u("page.pdf"));
  dialog->selectFile(pdf);
  static_cast<QDialog*>(dialog)->accept();  // public there
  QSignalSpy done(&view(), &QWebEngineView::pdfPrintingFinished);
  ASSERT_TRUE(waitFor([&] { return done.count() > 0; }));
  EXPECT_TRUE(done.at(0).at(1).toBool());

  QPdfDocument document;
  ASSERT_EQ(document.load(pdf), QPdfDocument::Error::None);
  ASSERT_GE(document.pageCount(), 1);
  QString all;
  for (int page = 0; page < document.pageCount(); ++page) all += document.getAllText(page).text();
  all.remove(QRegularExpression(u("\\s")));
  // Text from the page, the start group's first translation among it.
  EXPECT_TRUE(all.contains(u("پروردگارا")) || all.contains(u("اراگدرورپ")))
      << all.left(300).toStdString();
}

// With Qt's Persian translation the standard dialogs and buttons speak
// Persian: the error box (its fixed text, then the cause), the print dialog.
TEST_F(WindowTest, TheErrorBoxAndThePrintDialogSpeakPersian) {
  QString title, informative;
  QStringList buttons;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !buttons.isEmpty()) return;  // read once, however busy the machine
    title = box->windowTitle();
    informative = box->informativeText();
    direction = box->layoutDirection();
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    box->accept();
  });
  reader.start(20);
  QtErrorBox().showError(uiText(fatalErrorText()), u("Cannot open /a/info.dat: No such file"));
  reader.stop();
  EXPECT_TRUE(isPersian(title)) << title.toStdString();
  EXPECT_EQ(informative, u("Cannot open /a/info.dat: No such file"));
  EXPECT_EQ(direction, Qt::RightToLeft);
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_TRUE(isPersian(buttons[0].remove(u("&")))) << buttons[0].toStdString();

  makeDataFolder();
  start();
  QPrinter printer;
  QPrintDialog dialog(&printer, &main());
  dialog.show();
  EXPECT_TRUE(isPersian(dialog.windowTitle())) << dialog.windowTitle().toStdString();
  auto* dialogButtons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(dialogButtons, nullptr);
  for (QAbstractButton* button : dialogButtons->buttons()) {
    EXPECT_TRUE(isPersian(button->text().remove(u("&")))) << button->text().toStdString();
  }
  dialog.reject();
}

// A group page through the print path to a PDF file: its text as text (the
// Arabic with it), nothing of the menu column, small.
TEST_F(WindowTest, AGroupPagePrintsToPdfAsTextWithoutTheMenu) {
  makeDataFolder();
  start();
  const int before = renders_;
  view().navigate(main().reader().indexPath() + "?id=9");
  waitForRender(before);
  const QString pdf = dir_.filePath(u("group.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  QSignalSpy done(&view(), &QWebEngineView::pdfPrintingFinished);
  auto* printer_ = main().findChild<PagePrinter*>(u("pagePrinter"));
  ASSERT_NE(printer_, nullptr);
  printer_->printOn(printer);
  ASSERT_TRUE(waitFor([&] { return done.count() > 0; }));
  EXPECT_TRUE(done.at(0).at(1).toBool());
  EXPECT_LT(QFileInfo(pdf).size(), 1000 * 1000);

  QProcess pdftotext;
  pdftotext.start(u("pdftotext"), {u("-enc"), u("UTF-8"), pdf, u("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils) is missing";
  QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  // The Arabic without its marks, in either order of the letters.
  text.remove(QRegularExpression(u("[\\x{064B}-\\x{065F}\\x{0670}\\x{06D6}-\\x{06ED}\\s]")));
  QString reversed = text;
  std::reverse(reversed.begin(), reversed.end());
  const auto found = [&](const char* word) {
    return text.contains(u(word)) || reversed.contains(u(word));
  };
  EXPECT_TRUE(found("خردمندان")) << text.left(300).toStdString();  // the group's title
  EXPECT_TRUE(found("ربنا")) << text.left(300).toStdString();      // its verses
  EXPECT_FALSE(found("اذکار"));                                    // a group of the menu only
  EXPECT_FALSE(found("اسماء"));
}

TEST_F(WindowTest, EnterClosesTheTooShortMessageOnce) {
  makeDataFolder();
  start();
  box_.modal = true;
  auto* edit = control<QLineEdit>("searchEdit");
  edit->setFocus();
  QTest::keyClicks(edit, u("a"));
  // The person presses Enter to close each box that shows; the box goes on
  // the press, and the release reaches the search box again.
  QTimer person;
  QObject::connect(&person, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QTest::keyPress(box, Qt::Key_Return);
      QTimer::singleShot(0, edit, [edit] { QTest::keyRelease(edit, Qt::Key_Return); });
    }
  });
  person.start(50);
  QTest::keyClick(edit, Qt::Key_Return);
  pause(600);
  person.stop();
  EXPECT_EQ(box_.texts.size(), 1u);
  EXPECT_EQ(QApplication::activeModalWidget(), &main());
  box_.texts.clear();
}

// A prayer's row menu: bookmark it, restart, open the bookmarks (Ctrl+B) and
// follow it to the prayer, scrolled into view and marked; copy it whole.
TEST_F(WindowTest, BookmarkAPrayerFromItsRowRestartAndFollowIt) {
  makeDataFolder();
  start();
  const QString prayerId = listedPrayerId(17);
  ASSERT_FALSE(prayerId.isEmpty());
  const QString row = prayerTextCell(prayerId);
  auto* prayerMenu = control<QMenu>("prayerMenu");
  const auto choose = [&](const char* actionName) {
    const QPoint at = textBox(row).center();
    QTest::mousePress(input(), Qt::RightButton, {}, at);
    QTest::mouseRelease(input(), Qt::RightButton, {}, at);
    ASSERT_TRUE(waitFor([&] { return prayerMenu->isVisible(); }, kWaitMs));
    EXPECT_FALSE(control<QMenu>("contextMenu")->isVisible());
    QTest::mouseClick(prayerMenu, Qt::LeftButton, {},
                      prayerMenu->actionGeometry(control<QAction>(actionName)).center());
  };
  choose("bookmarkPrayerAction");

  // The copy: the prayer's words, its translation and its source, as text.
  QGuiApplication::clipboard()->clear();
  choose("copyPrayerAction");
  const QString copied = QGuiApplication::clipboard()->text();
  const QString translation =
      text(u("#page_content tr[data-prayer='") + prayerId + u("'] td.row_translate"));
  EXPECT_TRUE(copied.startsWith(text(row).left(12))) << copied.toStdString();
  EXPECT_TRUE(copied.contains(u("\n") + translation + u("\n"))) << copied.toStdString();
  EXPECT_TRUE(copied.endsWith(u("\n(ادعيه قرآني)"))) << copied.toStdString();

  shell_.reset();
  start();
  int before = renders_;
  QTest::keyClick(input(), Qt::Key_B, Qt::ControlModifier);
  waitForRender(before);
  EXPECT_EQ(count(u("#page_content #bookmarks a[href*='?hit=']")), 1);
  follow(u("#page_content #bookmarks a[href*='?hit=") + prayerId + u("']"));
  EXPECT_TRUE(view().url().toString().endsWith(u("?id=7?hit=") + prayerId));
  ASSERT_EQ(count(u("#page_content tr#hit[data-prayer='") + prayerId + u("']")), 1);
  // In sight, and marked.
  ASSERT_TRUE(waitFor(
      [&] {
        return js(u("(function(){var r=document.getElementById('hit').getBoundingClientRect();"
                    "return r.top>=0&&r.bottom<=window.innerHeight&&window.scrollY>0;})()"))
            .toBool();
      },
      kWaitMs));
  EXPECT_EQ(js(u("getComputedStyle(document.querySelector('#hit td.row_text')).backgroundColor"))
                .toString(),
            u("rgb(255, 243, 196)"));
}

// Every menu that shows, made before the watch or after, in the order shown.
class ShownMenus : public QObject {
 public:
  ShownMenus() { qApp->installEventFilter(this); }
  ~ShownMenus() override { qApp->removeEventFilter(this); }
  QStringList names;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) {
      names << (watched->objectName().isEmpty() ? u("(unnamed)") : watched->objectName());
    }
    return false;
  }
};

// A right-click, the Menu key or Shift+F10 in the page shows one menu, the
// right one, and it is the first to show: the prayer menu on a prayer's row,
// for that prayer; the page menu anywhere else.
TEST_F(WindowTest, ARightClickOrTheMenuKeyShowsOneMenuTheRightOne) {
  makeDataFolder();
  start();
  const QString prayerId = listedPrayerId(5);
  ASSERT_FALSE(prayerId.isEmpty());
  const QString row = prayerTextCell(prayerId);
  const QString title = u("#page_content td.thisTitle[style*='padding']");
  const auto rightClick = [&](const QString& selector) {
    const QPoint at = textBox(selector).center();
    QTest::mousePress(input(), Qt::RightButton, {}, at);
    QTest::mouseRelease(input(), Qt::RightButton, {}, at);
  };
  const auto anyMenuShows = [&] {
    return control<QMenu>("contextMenu")->isVisible() || control<QMenu>("prayerMenu")->isVisible();
  };
  // As X sends it: the press, and at once the context-menu event; the
  // release comes when the person lets go, the menu open.
  const auto rightPressOnX = [&](const QString& selector) {
    const QPoint at = textBox(selector).center();
    QTest::mousePress(input(), Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, input()->mapToGlobal(at));
    QApplication::sendEvent(input(), &menuEvent);
    ASSERT_TRUE(waitFor(anyMenuShows, kWaitMs));
    QTest::mouseRelease(input(), Qt::RightButton, {}, at);
  };
  const auto focus = [&](const QString& selector) {
    js(u("(function(){var e=document.querySelector(") + quoted(selector) +
       u(");e.tabIndex=-1;e.focus();})()"));
  };
  const auto key = [&](const QString& selector, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    focus(selector);
    QTest::keyClick(input(), key, modifiers);
  };
  // X sends the Menu key twice over: as a context-menu event and as the key.
  const auto menuKeyOnX = [&](const QString& selector) {
    focus(selector);
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(input(), &menuEvent);
    QTest::keyClick(input(), Qt::Key_Menu);
  };
  const struct {
    const char* what;
    std::function<void()> ask;
    const char* menu;
  } cases[] = {
      {"a right-click on a prayer's row", [&] { rightClick(row); }, "prayerMenu"},
      {"a right-click on the title", [&] { rightClick(title); }, "contextMenu"},
      {"a right press on X on a prayer's row", [&] { rightPressOnX(row); }, "prayerMenu"},
      {"a right press on X on the title", [&] { rightPressOnX(title); }, "contextMenu"},
      {"the Menu key on a prayer's row", [&] { key(row, Qt::Key_Menu, {}); }, "prayerMenu"},
      {"Shift+F10 on the title", [&] { key(title, Qt::Key_F10, Qt::ShiftModifier); },
       "contextMenu"},
      {"the Menu key on X on a prayer's row", [&] { menuKeyOnX(row); }, "prayerMenu"},
  };
  for (const auto& c : cases) {
    ShownMenus shown;
    c.ask();
    auto* menu = control<QMenu>(c.menu);
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }, kWaitMs)) << c.what;
    // Whatever the page had still to answer has come: nothing more shows.
    js(u("0"));
    EXPECT_EQ(shown.names, QStringList{u(c.menu)}) << c.what;
    if (menu->objectName() == u("prayerMenu")) {
      // For the prayer under the pointer or the focus.
      QGuiApplication::clipboard()->clear();
      QTest::mouseClick(menu, Qt::LeftButton, {},
                        menu->actionGeometry(control<QAction>("copyPrayerAction")).center());
      EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(text(row).left(12)))
          << c.what << ": " << QGuiApplication::clipboard()->text().toStdString();
    }
    menu->hide();
  }
}

// The next start offers to continue at the last page, where it was scrolled
// to; following the offer opens it there.
TEST_F(WindowTest, ContinuesWhereTheLastRunLeftOff) {
  makeDataFolder();
  start();
  EXPECT_EQ(count(u("#continue_reading")), 0);
  follow(u("#page_content a.abcd[href$='?id=7']"));
  js(u("window.scrollTo(0, 600)"));
  ASSERT_TRUE(waitFor([&] { return js(u("window.scrollY")).toInt() == 600; }, kWaitMs));
  pause(1200);  // the position is kept once scrolling has settled

  shell_.reset();
  start();
  ASSERT_EQ(count(u("#page_content #continue_reading a[href$='?id=7?page=1?resume=1']")), 1);
  EXPECT_EQ(js(u("window.scrollY")).toInt(), 0);  // nothing reopened unasked
  follow(u("#continue_reading a"));
  EXPECT_TRUE(view().url().toString().endsWith(u("?id=7?page=1?resume=1")));
  EXPECT_TRUE(waitFor([&] { return js(u("window.scrollY")).toInt() == 600; }, kWaitMs))
      << js(u("window.scrollY")).toInt();
}

TEST_F(WindowTest, SmallThingsThatShowCare) {
  makeDataFolder();
  start();

  // Copy with nothing selected leaves the clipboard alone.
  QGuiApplication::clipboard()->setText(u("kept"));
  ASSERT_TRUE(view().page()->selectedText().isEmpty());
  main().copySelection();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u("kept"));

  // The label ticks its box, and the search follows.
  auto* exact = control<QCheckBox>("exactCheck");
  QTest::mouseClick(control<QLabel>("exactLabel"), Qt::LeftButton);
  EXPECT_TRUE(exact->isChecked());
  EXPECT_TRUE(main().reader().searchBar().exact);
  QTest::mouseClick(control<QLabel>("exactLabel"), Qt::LeftButton);
  EXPECT_FALSE(exact->isChecked());

  // The drop-down's list is right to left, its names at the right.
  auto* groups = control<QComboBox>("groupCombo");
  EXPECT_EQ(groups->view()->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(groups->view()->window()->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(QString::fromLatin1(groups->itemDelegate()->metaObject()->className()),
            u("QStyledItemDelegate"));
  for (int row = 0; row < groups->count(); ++row) {
    EXPECT_EQ(groups->itemData(row, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter))
        << row;
  }

  // No hover hint in the menu: resting on an item shows none.
  EXPECT_EQ(count(u("#Menu1 a[title]")), 0);
  QTest::mouseMove(input(), centreOf(u("#Menu1 > li:nth-child(2) > a")));
  pause(1200);
  EXPECT_TRUE(view().toolTip().isEmpty()) << view().toolTip().toStdString();

  // The footnote's rule shows only over a footnote: none under the title of
  // a group without prayers or footnote.
  const QString rule =
      u("getComputedStyle(document.querySelector('#page_content "
        "td.feuilleton')).borderTopStyle");
  EXPECT_EQ(js(rule).toString(), u("dotted"));
  follow(u("#Menu1 > li > a[href$='?id=20']"));
  EXPECT_EQ(js(rule).toString(), u("none"));

  // Every control has a Persian name; Tab goes through the search bar's
  // four controls and then the picture buttons.
  follow(u("#page_content a.subMenu[href$='?id=21']"));
  main().goBack();
  waitForRender(renders_);
  const QRegularExpression persian(u("[\\x{0600}-\\x{06FF}]"));
  const std::vector<const char*> chain = {
      "searchEdit",       "groupCombo",        "exactCheck",     "searchButton",
      "backButton",       "forwardButton",     "bookmarkButton", "bookmarksButton",
      "largerTextButton", "smallerTextButton", "minimiseButton", "fullScreenButton",
      "exitButton"};
  // The keys of a button are its hint's and description's, never its name's:
  // a screen reader says the name.
  const QRegularExpression keys(u("\\+|Ctrl|Shift|Alt|F\\d"));
  for (const char* name : chain) {
    auto* widget = control<QWidget>(name);
    EXPECT_TRUE(persian.match(widget->accessibleName()).hasMatch()) << name;
    EXPECT_FALSE(keys.match(widget->accessibleName()).hasMatch()) << name;
    EXPECT_TRUE(
        persian.match(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name))
            .hasMatch())
        << name;
  }
  EXPECT_TRUE(persian.match(view().accessibleName()).hasMatch());
  const auto keyText = [](QKeyCombination key) {
    return QKeySequence(key).toString(QKeySequence::NativeText);
  };
  EXPECT_EQ(control<QWidget>("bookmarkButton")->accessibleDescription(),
            keyText(Qt::CTRL | Qt::Key_D));
  EXPECT_TRUE(control<QWidget>("bookmarksButton")
                  ->toolTip()
                  .endsWith(u("(") + keyText(Qt::CTRL | Qt::Key_B) + u(")")));
  control<QWidget>(chain.front())->setFocus(Qt::TabFocusReason);
  for (std::size_t i = 1; i < chain.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(chain[i]));
  }
  // A picture button takes Enter as a click.
  const int before = renders_;
  control<QWidget>("backButton")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(control<QWidget>("backButton"), Qt::Key_Return);
  waitForRender(before);

  // The terminal got no report of the browser engine's set-up.
  EXPECT_FALSE(loggedCategories().contains(u("qt.webenginecontext")));
}

// The logs of app/'s rooms say nothing by default; the rule that
// QT_LOGGING_RULES="zelvaran.*.debug=true" sets shows the catalogue's
// opening, the page loads and shows, the window's actions and the core's
// word on the search index (built long before the session ends).
TEST_F(WindowTest, LogsAreQuietUntilARuleAsksForThem) {
  makeDataFolder();
  const auto readerLogs = [] {
    QStringList found = loggedCategories().filter(QRegularExpression(u("^zelvaran\\.")));
    found.removeDuplicates();
    found.sort();
    return found;
  };
  const auto session = [&] {
    loggedCategories().clear();
    start();
    follow(u("#Menu1 > li > a[href$='?id=40']"));
    QTest::keyClick(input(), Qt::Key_Escape);
    shell_.reset();
  };
  session();
  EXPECT_EQ(readerLogs(), QStringList());

  struct DebugRule {
    DebugRule() { QLoggingCategory::setFilterRules(u("zelvaran.*.debug=true")); }
    // Back to the application's own rules (ReaderApplication).
    ~DebugRule() {
      QLoggingCategory::setFilterRules(
          u("qt.webenginecontext.debug=false\nqt.webenginecontext.info=false"));
    }
  };
  {
    const DebugRule rule;
    session();
  }
  EXPECT_EQ(readerLogs(), (QStringList{u("zelvaran.app.start"), u("zelvaran.app.view"),
                                       u("zelvaran.app.window"), u("zelvaran.core")}));
}

// The splash is on the screen, drawn, before the browser engine starts (which
// holds the thread for a second or two) and while the catalogue opens.
TEST_F(WindowTest, TheSplashShowsBeforeTheBrowserEngineStarts) {
  makeDataFolder();
  bool splashOnScreen = false;
  ReaderOptions o = options();
  o.browserStarting = [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == u("splashScreen") && w->isVisible() && w->windowHandle() &&
          w->windowHandle()->isExposed()) {
        splashOnScreen = true;
      }
    }
    // No browser view yet.
    for (QWidget* w : QApplication::allWidgets()) EXPECT_NE(w->objectName(), u("view"));
  };
  shell_ = std::make_unique<ReaderShell>(*app, o, box_);
  EXPECT_TRUE(splashOnScreen);
  showStarted();
}

TEST_F(WindowTest, TheCatalogueOpensAndThePageLoadsWhileTheSplashShows) {
  makeDataFolder();
  // What the windows look like at every turn of the event loop during the
  // start.
  struct Seen {
    bool splash = false;
    bool pageLoaded = false;  // the start page, in the hidden window
    bool mainShown = false;
  } seen;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* splash = nullptr;
    ReaderWebView* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == u("splashScreen") && w->isVisible()) splash = w;
      if (w->objectName() == u("mainWindow")) {
        view = w->findChild<ReaderWebView*>(u("view"));
        if (w->isVisible()) seen.mainShown = true;
      }
    }
    if (!splash) return;
    seen.splash = true;
    if (view && view->url().toString().endsWith(u(".html")) && !view->page()->isLoading() &&
        !view->preloading()) {
      seen.pageLoaded = true;
    }
  });

  // A wait long enough for a busy machine: what is checked is that the page
  // loads while the splash is up, not how fast.
  ReaderOptions slowSplash = options();
  slowSplash.startWaitMs = 5000;
  QElapsedTimer clock;
  clock.start();
  watch.start(0);
  shell_ = std::make_unique<ReaderShell>(*app, slowSplash, box_);
  watch.stop();
  EXPECT_GE(clock.elapsed(), 5000);
  EXPECT_TRUE(seen.splash);
  EXPECT_TRUE(seen.pageLoaded);
  EXPECT_FALSE(seen.mainShown);
  showStarted();
  EXPECT_EQ(text(u("#page_content td.thisTitle[style*='padding']")), u("ادعيه قرآني"));

  // Whether the busy bar shows without a wait depends on which of the catalogue
  // and the window is ready first, a race a test cannot hold still; the bar's
  // own rule is one line in the shell.
}

TEST_F(WindowTest, LinksShowTheirPagesInPlaceWithoutABlankFrameOrAShift) {
  makeDataFolder();
  start();
  int loads = 0;
  QObject::connect(view().page(), &QWebEnginePage::loadingChanged,
                   [&](const QWebEngineLoadingInfo& info) {
                     if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) ++loads;
                   });
  // The page as it shows at every turn of the event loop: the content cell's
  // length, the title in it, the menu's right edge and the scroll position.
  struct Sample {
    int length;
    QString title;
    double menuRight;
    double scrollY;
  };
  std::vector<Sample> samples;
  bool asking = false;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (std::exchange(asking, true)) return;
    view().page()->runJavaScript(
        u("(function(){var c=document.getElementById('page_content');"
          "var t=c.querySelector('td.thisTitle[style*=padding]');"
          "return [c.innerHTML.length, t?t.innerText.trim():'',"
          "document.getElementById('Menu1').getBoundingClientRect().right, window.scrollY];})()"),
        [&](const QVariant& v) {
          const QVariantList r = v.toList();
          if (r.size() == 4) {
            samples.push_back({r[0].toInt(), r[1].toString(), r[2].toDouble(), r[3].toDouble()});
          }
          asking = false;
        });
  });
  // Down the long start page, then to a group short enough to need no
  // scrolling, back, and to a sub-group through a link in the content.
  js(u("window.scrollTo(0, 300)"));
  struct Step {
    const char* way;
    std::function<void()> take;
    const char* title;
    const char* address;
  };
  const std::vector<Step> steps = {
      {"menu link", [&] { follow(u("#Menu1 > li > a[href$='?id=20']")); },
       "سوره‌هاي کوتاه", ".html?id=20"},
      {"Alt+Left",
       [&] {
         const int before = renders_;
         QTest::keyClick(input(), Qt::Key_Left, Qt::AltModifier);
         waitForRender(before);
       },
       "ادعيه قرآني", ".html"},
      {"link in the content", [&] { follow(u("#page_content a.subMenu[href$='?id=8']")); },
       "دعاهاي پيامبران", ".html?id=8"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.way);
    samples.clear();
    QString before = text(u("#page_content td.thisTitle[style*='padding']"));
    sampler.start(0);
    step.take();
    pause(150);
    sampler.stop();
    waitFor([&] { return !asking; });
    EXPECT_EQ(text(u("#page_content td.thisTitle[style*='padding']")), u(step.title));
    ASSERT_GE(samples.size(), 3u);
    bool arrived = false;
    for (const Sample& sample : samples) {
      EXPECT_GT(sample.length, 0) << "a blank page";
      EXPECT_DOUBLE_EQ(sample.menuRight, samples.front().menuRight) << "the menu moved";
      if (sample.title == u(step.title)) {
        arrived = true;
        EXPECT_EQ(sample.scrollY, 0) << "the new page shows scrolled";
      } else {
        EXPECT_FALSE(arrived) << "back to the old page";
        EXPECT_EQ(sample.title, before);
      }
    }
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(QString::fromStdString(view().currentAddress()).endsWith(u(step.address)));
    // The engine has the address too.
    EXPECT_TRUE(waitFor([&] {
      return toFileUrl(view().url()).toString(QUrl::FullyEncoded) ==
             QString::fromStdString(view().currentAddress());
    }));
  }
  EXPECT_EQ(loads, 0) << "a page was loaded again";
  const auto& history = main().reader().pageState().history;
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[2], history[0]);
}

TEST_F(WindowTest, PagesShownInPlaceHaveTheAddressesALoadWouldGive) {
  // A program folder and a runtime folder whose names need escaping.
  appSubfolder_ = u("app folder #1 %41 ی");
  QDir(dir_.path()).mkpath(appSubfolder_);
  const QString runtime = dir_.filePath(u("run time #2 %42"));
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  makeDataFolder();
  start();
  qputenv("XDG_RUNTIME_DIR", runtimeBefore);

  // A plain view of the engine, loading what the reader showed in place.
  QWebEngineView plain;
  const auto loaded = [&](const std::string& address) {
    bool done = false;
    const QMetaObject::Connection c =
        QObject::connect(&plain, &QWebEngineView::loadFinished, [&] { done = true; });
    plain.load(QUrl(QString::fromStdString(address)));
    EXPECT_TRUE(waitFor([&] { return done; }));
    QObject::disconnect(c);
    return plain.url().toString(QUrl::FullyEncoded).toStdString();
  };
  follow(u("#Menu1 > li > a[href$='?id=40']"));
  follow(u("#page_content a.subMenu[href$='?id=41']"));
  const int before = renders_;
  main().goBack();
  waitForRender(before);
  const auto& history = main().reader().pageState().history;
  ASSERT_EQ(history.size(), 4u);
  for (const std::string& address : history) {
    SCOPED_TRACE(address);
    EXPECT_NE(address.find("run%20time%20%232%20%2542"), std::string::npos);
    EXPECT_EQ(loaded(address), address);
  }
}

// Window mode: a normal window with its caption, as large as the person
// makes it but no smaller than the skin, which then shows as drawn; its place
// kept across full screen and restarts. Minimised and restored, the windows
// come back in the mode they were in.
TEST_F(WindowTest, WindowModeResizesRemembersItsPlaceAndMinimiseKeepsTheMode) {
  makeDataFolder();
  start();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();

  QTest::mouseClick(control<QAbstractButton>("fullScreenButton"), Qt::LeftButton);
  EXPECT_EQ(backdrop().y(), -5000);
  EXPECT_EQ(backdrop().size(), QSize(0, 0));
  EXPECT_FALSE(captionRemoved(&main()));
  EXPECT_TRUE(main().isVisible());
  EXPECT_EQ(main().windowState(), Qt::WindowNoState);
  EXPECT_EQ(main().size(), QSize(1000, 648));
  EXPECT_EQ(main().minimumSize(), QSize(1000, 648));
  EXPECT_GT(main().maximumWidth(), screen.width());
  // At the skin's size everything is where the skin draws it.
  QPixmap drawn(u(":/artwork/skin.jpg"));
  EXPECT_EQ(control<QLabel>("skin")->pixmap().toImage(), drawn.toImage());
  EXPECT_EQ(control<QWidget>("searchEdit")->geometry(), QRect(234, 151, 76, 21));
  EXPECT_EQ(control<QWidget>("backButton")->geometry(), QRect(968, 150, 23, 22));
  EXPECT_EQ(view().geometry(), QRect(1, 176, 998, 454));

  // Larger: the header keeps both its ends, its stars go on in step, the
  // search box grows, the browser takes the rest.
  main().setGeometry(30, 40, 1300, 700);
  EXPECT_EQ(main().geometry(), QRect(30, 40, 1300, 700));
  const QImage skin = control<QLabel>("skin")->pixmap().toImage();
  ASSERT_EQ(skin.size(), QSize(1300, 700));
  const QImage original = drawn.toImage();
  EXPECT_EQ(skin.copy(300, 0, 1000, 140), original.copy(0, 0, 1000, 140));
  // The drawn header starts 300 pixels in: 300 = 4 x 80 - 20.
  EXPECT_EQ(skin.copy(0, 0, 60, 140), original.copy(20, 0, 60, 140));
  EXPECT_EQ(skin.copy(0, 682, 1000, 18), original.copy(0, 630, 1000, 18));
  EXPECT_EQ(control<QWidget>("searchEdit")->geometry(), QRect(234, 151, 226, 21));
  EXPECT_EQ(control<QWidget>("backButton")->geometry(), QRect(1268, 150, 23, 22));
  EXPECT_EQ(view().geometry(), QRect(1, 176, 1298, 506));
  main().resize(600, 400);
  EXPECT_EQ(main().size(), QSize(1000, 648));
  main().setGeometry(30, 40, 1300, 700);
  main().showMaximized();
  EXPECT_TRUE(waitFor([&] { return main().isMaximized(); }, 5000));
  main().showNormal();
  EXPECT_TRUE(waitFor([&] { return main().geometry() == QRect(30, 40, 1300, 700); }, 5000));

  // Full screen again: the main window fills the screen.
  QTest::mouseClick(control<QAbstractButton>("fullScreenButton"), Qt::LeftButton);
  EXPECT_TRUE(captionRemoved(&main()));
  EXPECT_EQ(main().geometry(), screen);

  // Minimised from full screen and restored: full screen again.
  QTest::mouseClick(control<QAbstractButton>("minimiseButton"), Qt::LeftButton);
  EXPECT_TRUE(main().isMinimized());
  EXPECT_EQ(backdrop().y(), -5000);
  EXPECT_TRUE(captionRemoved(&main()));
  main().setWindowState(main().windowState() & ~Qt::WindowMinimized);
  EXPECT_TRUE(waitFor([&] { return main().geometry() == screen; }, 5000));
  EXPECT_TRUE(captionRemoved(&main()));
  EXPECT_EQ(main().windowState(), Qt::WindowFullScreen);

  // The window's place is kept for the next run.
  shell_.reset();
  start();
  QTest::mouseClick(control<QAbstractButton>("fullScreenButton"), Qt::LeftButton);
  EXPECT_EQ(main().geometry(), QRect(30, 40, 1300, 700));
  // Minimised from window mode and restored: window mode again.
  QTest::mouseClick(control<QAbstractButton>("minimiseButton"), Qt::LeftButton);
  EXPECT_TRUE(main().isMinimized());
  main().setWindowState(main().windowState() & ~Qt::WindowMinimized);
  pause(100);
  EXPECT_FALSE(captionRemoved(&main()));
  EXPECT_EQ(backdrop().y(), -5000);
  EXPECT_EQ(main().geometry(), QRect(30, 40, 1300, 700));
}

TEST_F(WindowTest, AFailureInAHandlerShowsTheFixedBoxAndEndsWithStatusOne) {
  makeDataFolder();
  // An id that is not a number fails in the render. (A document without a
  // body, which fails in the element lookup, no longer reaches the view: the
  // page server answers with the page file, as HTML, or nothing.)
  for (const std::string& address : {std::string("?id")}) {
    SCOPED_TRACE(address);
    box_ = RecordingBox();
    start();
    expectNoError_ = false;
    QTimer::singleShot(0, [&] { view().navigate(address); });
    EXPECT_EQ(runLoop(), 1);
    ASSERT_EQ(box_.texts.size(), 1u);
    EXPECT_EQ(box_.texts[0].toStdString(), fatalErrorText());
    // The reason goes into the box's details, so that a user can report it.
    EXPECT_EQ(box_.details[0], u("'id' is not a valid integer value"));
    EXPECT_TRUE(backdrop().failed());
    shell_.reset();
  }
}

TEST_F(WindowTest, ClosingTheMainWindowEndsTheProgramInEveryMode) {
  makeDataFolder();
  enum class Way { closeRequest, altF4, exitButton };
  for (const bool windowMode : {false, true}) {
    for (const Way way : {Way::closeRequest, Way::altF4, Way::exitButton}) {
      SCOPED_TRACE(::testing::Message() << "window mode " << windowMode << ", way " << int(way));
      start();
      if (windowMode)
        QTest::mouseClick(control<QAbstractButton>("fullScreenButton"), Qt::LeftButton);
      ASSERT_EQ(captionRemoved(&main()), !windowMode);
      QTimer::singleShot(0, [&] {
        switch (way) {
          case Way::closeRequest:  // what the title bar and the window manager send
            main().windowHandle()->close();
            break;
          case Way::altF4:  // reaches the window when no window manager takes it
            QTest::keyClick(&main(), Qt::Key_F4, Qt::AltModifier);
            break;
          case Way::exitButton:
            QTest::mouseClick(control<QAbstractButton>("exitButton"), Qt::LeftButton);
            break;
        }
      });
      EXPECT_EQ(runLoop(), 0);
      EXPECT_FALSE(main().isVisible());
      shell_.reset();
    }
  }
}

// The program has one task-bar entry, the main window, by libwnck's rule and
// the window manager's client list, in both modes and after minimise and
// restore; a click on the backdrop leaves the main window above it. Under X
// with a window manager (tests/app/run-under-window-manager.sh, the ctest WindowManagerTest);
// elsewhere the windows' own side of it.
TEST_F(WindowTest, OneTaskBarEntryAndTheReaderStaysAboveItsBackdrop) {
  makeDataFolder();
  start();
  // A window of its own, not a dialog transient for the backdrop.
  ASSERT_NE(main().windowHandle(), nullptr);
  EXPECT_EQ(main().windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(main().windowType(), Qt::Window);
  const bool underWindowManager = !window_test::clientWindows().empty();
  const auto clickBackdrop = [&] {
    // What a click on the backdrop does: the window manager raises and
    // activates it.
    backdrop().raise();
    backdrop().activateWindow();
    QTest::mouseClick(&backdrop(), Qt::LeftButton, {}, QPoint(5, 5));
    // The keyboard goes back to the main window, which stays above.
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &main(); }, 5000));
    pause(300);
    EXPECT_TRUE(main().isVisible());
    // Where the main window fills the screen the backdrop, 0 x 0, is not
    // mapped at all.
    const std::vector<WId> stack = window_test::clientWindows(true);
    const auto at = [&](WId id) { return std::find(stack.begin(), stack.end(), id); };
    if (at(backdrop().winId()) != stack.end()) {
      EXPECT_GT(at(main().winId()), at(backdrop().winId()));
    }
  };
  const auto oneEntry = [&](const char* when) {
    if (!underWindowManager) return;
    pause(300);
    const std::vector<WId> clients = window_test::clientWindows();
    EXPECT_NE(std::find(clients.begin(), clients.end(), main().winId()), clients.end()) << when;
    EXPECT_EQ(window_test::taskBarEntries(), std::vector<WId>{main().winId()}) << when;
  };
  const auto minimiseAndRestore = [&] {
    QTest::mouseClick(control<QAbstractButton>("minimiseButton"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return main().isMinimized(); }, 5000));
    oneEntry("minimised");
    main().setWindowState(main().windowState() & ~Qt::WindowMinimized);
    main().show();
    main().activateWindow();
    EXPECT_TRUE(waitFor([&] { return !main().isMinimized() && main().isActiveWindow(); }, 5000));
  };

  oneEntry("full screen");
  clickBackdrop();
  minimiseAndRestore();
  EXPECT_TRUE(captionRemoved(&main()));
  EXPECT_EQ(main().geometry(), QGuiApplication::primaryScreen()->geometry());
  oneEntry("full screen, restored");

  QTest::mouseClick(control<QAbstractButton>("fullScreenButton"), Qt::LeftButton);
  oneEntry("window mode");
  clickBackdrop();
  minimiseAndRestore();
  EXPECT_FALSE(captionRemoved(&main()));
  oneEntry("window mode, restored");
}

// The windows may go while a page shown in place, or an element change,
// waits for the answer of its script: the answers find nothing to touch and
// start no load (AddressSanitizer, under make asan, sees no use of the gone
// view).
TEST_F(WindowTest, TheWindowsMayGoWhileAScriptsAnswerIsOnItsWay) {
  makeDataFolder();
  start();
  ASSERT_TRUE(view().isVisible());
  view().navigate(main().reader().indexPath() + "?id=40");
  view().setInnerHtml("page_content", "<b>gone</b>");
  QTest::mouseClick(input(), Qt::RightButton, {}, QPoint(400, 200));
  QMetaObject::invokeMethod(
      app, [this] { shell_.reset(); }, Qt::QueuedConnection);
  pause(1000);
  EXPECT_EQ(shell_, nullptr);
  EXPECT_TRUE(box_.texts.empty());
}

TEST_F(WindowTest, AMissingCatalogueShowsTheFixedBoxOverTheSplash) {
  makeDataFolder(QString(), false);
  expectNoError_ = false;
  EXPECT_EQ(runReader(*app, options(), box_), 1);
  ASSERT_EQ(box_.texts.size(), 1u);
  EXPECT_EQ(box_.texts[0].toStdString(), fatalErrorText());
  // The details name the file that could not be opened.
  EXPECT_TRUE(box_.details[0].contains(u("data/info.dat"))) << box_.details[0].toStdString();
  EXPECT_TRUE(box_.splashVisible);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  }
}

// A failure before the reader starts, such as a cache folder that cannot be
// made, shows the fixed box with the cause and the place in its details.
TEST_F(WindowTest, AFailureBeforeTheStartNamesItsCause) {
  makeDataFolder();
  const QString shelf = dir_.filePath(u("shelf"));
  QDir().mkpath(shelf);
  QFile::copy(dataPath(u("info.dat")),
              shelf + u("/prayers.mdb"));  // its menu goes to the cache
  QFile blocker(dir_.filePath(u("not-a-folder")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", (blocker.fileName() + u("/cache")).toUtf8());
  expectNoError_ = false;
  EXPECT_EQ(startReader(*app, options(), (shelf + u("/prayers.mdb")).toStdString(), box_), 1);
  qputenv("XDG_CACHE_HOME", cacheBefore);
  ASSERT_EQ(box_.texts.size(), 1u);
  EXPECT_EQ(box_.texts[0].toStdString(), fatalErrorText());
  EXPECT_EQ(box_.details[0], u("No folder for the menu cache: Cannot create the folder ") +
                                 blocker.fileName() + u("/cache: Not a directory"));
}

}  // namespace
}  // namespace zelvaran

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // Each test process gets its own runtime directory (the page file).
  QTemporaryDir runtime;
  zelvaran::window_test::prepareHeadlessEngine(runtime);
  // Nothing of the tests reaches the user's own settings.
  qputenv("XDG_CONFIG_HOME", runtime.path().toUtf8());

  static const QtMessageHandler terminal = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (context.category) zelvaran::loggedCategories() << QString::fromUtf8(context.category);
        terminal(type, context, message);
      });
  zelvaran::ReaderApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  zelvaran::installPersianTranslation(application);
  zelvaran::app = &application;
  const int status = RUN_ALL_TESTS();
#ifdef __SANITIZE_ADDRESS__
  zelvaran::window_test::keepGraphicsDriversLoadedForLeakReport();
#endif
  return status;
}
