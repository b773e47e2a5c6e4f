#pragma once

// Waiting in the window tests: Qt WebEngine's browser side runs on the test's
// own thread, so the tests wait by running the event loop, never by sleeping.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <string_view>
#include <utility>

namespace zelvaran::window_test {

inline constexpr int kWaitMs = 60000;  // generous: a loaded machine starts Chromium slowly

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Runs the event loop until done() holds or the time is up. QTest::qWaitFor
// sleeps between turns and makes every page load take seconds; a real event
// loop does not.
template <typename Done>
bool waitFor(Done done, int timeoutMs = kWaitMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

inline void pause(int ms) {
  waitFor([] { return false; }, ms);
}

// For a test program's main: the engine headless unless told otherwise,
// Chromium without its sandbox as root, no GPU, runtime as the runtime
// directory (where the page file goes) and data home, and the program's font
// aliases.
inline void prepareHeadlessEngine(const QTemporaryDir& runtime) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    // A laptop's screen, larger than the skin, as the window tests expect.
    QFile screens(runtime.filePath(QStringLiteral("screens.json")));
    if (screens.open(QIODevice::WriteOnly)) {
      screens.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366,)"
                    R"( "height": 768, "dpi": 96, "dpr": 1}]})");
      screens.close();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toUtf8());
  }
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  }
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  // What a reader keeps (its last place, bookmarks) stays in the test's folder.
  qputenv("XDG_DATA_HOME", (runtime.path() + QStringLiteral("/data")).toUtf8());
  qputenv("FONTCONFIG_FILE", ZELVARAN_SOURCE_DIR "/app/fonts.conf");
}

// Mesa's software GL driver, which Qt's X11 GL integration loads, holds two
// small blocks from its own globals and is unloaded when the display closes,
// before the leak report: with its globals gone, the blocks look lost.
// Pinned here at the end of the tests, it stays loaded and they do not. Only
// for that report; a program need not care.
inline void keepGraphicsDriversLoadedForLeakReport() {
  dl_iterate_phdr(
      [](dl_phdr_info* module, std::size_t, void*) {
        const std::string_view name = module->dlpi_name ? module->dlpi_name : "";
        if (name.ends_with("_dri.so")) {
          dlopen(module->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

// The shipped menu scripts and images copied into dataFolder (which ends in
// '/'), with names more of the shipped data folder.
inline void copyShippedData(const QString& dataFolder, const QStringList& moreFiles = {}) {
  const QDir source(QStringLiteral(ZELVARAN_SOURCE_DIR "/data"));
  ASSERT_TRUE(QDir().mkpath(dataFolder + u("images")));
  for (const QString& name : QStringList{u("c_config.js"), u("c_smartmenus.js")} + moreFiles) {
    ASSERT_TRUE(QFile::copy(source.filePath(name), dataFolder + name)) << name.toStdString();
  }
  for (const QString& name : QDir(source.filePath(u("images"))).entryList(QDir::Files)) {
    ASSERT_TRUE(
        QFile::copy(source.filePath(u("images/") + name), dataFolder + u("images/") + name));
  }
}

// Runs a script in the view's page and waits for its value.
inline QVariant runScript(QWebEngineView& view, const QString& script) {
  auto answer = std::make_shared<std::pair<bool, QVariant>>();
  view.page()->runJavaScript(script, [answer](const QVariant& v) { *answer = {true, v}; });
  EXPECT_TRUE(waitFor([&] { return answer->first; })) << script.toStdString();
  return answer->second;
}

// A text as a script's string literal.
inline QString quoted(const QString& s) {
  QString q = s;
  q.replace(u("\\"), u("\\\\")).replace(u("'"), u("\\'"));
  return u("'") + q + u("'");
}

// The centre of an element, scrolled into sight, in the view's coordinates.
inline QPoint centreOf(QWebEngineView& view, const QString& selector) {
  const QVariantList r =
      runScript(view, u("(function(){var e=document.querySelector(") + quoted(selector) +
                          u(");if(!e)return [];e.scrollIntoView({block:'center'});"
                            "var r=e.getClientRects()[0];"
                            "return [r.left+r.width/2,r.top+r.height/2];})()"))
          .toList();
  EXPECT_EQ(r.size(), 2) << "no element " << selector.toStdString();
  return r.size() == 2 ? QPoint(int(r[0].toDouble()), int(r[1].toDouble())) : QPoint(-1, -1);
}

// The widget inside the view that takes mouse input.
inline QWidget* mouseInputOf(QWebEngineView& view) {
  return view.focusProxy() ? view.focusProxy() : &view;
}

}  // namespace zelvaran::window_test
