// Start-up and click-to-content figures of the real windows, side by side with
// a bare Qt WebEngine view given the same HTML (not a test; run through
// tests/app/measure-reader.sh).
//
//   reader_measure reader APP_DIR T0_NS GROUP_A GROUP_B CLICKS
//   reader_measure bare PAGE_FILE T0_NS PIECES_JSON CLICKS
//   reader_measure first-open APP_DIR T0_NS CACHE_DIR
//
// T0_NS is the wall clock (ns since the epoch) just before the process was
// started. Both print, in ms:
//   start     T0 -> the first content laid out
//   click_a   a click -> the content it leads to laid out; CLICKS of them,
//   click_b   alternating between two groups, A first
//   cpu_a     the CPU time that the process and the browser engine's
//   cpu_b     processes under it used in that time (less swayed than the
//             wall clock by other work on the machine)
// The reader starts on APP_DIR/data (the program's own waits included) and
// clicks the groups' links in its menu. first-open starts the reader alone,
// prints its start, then stays until the catalogue cache in CACHE_DIR holds
// both the converted database and the search index (or two minutes have
// passed) and prints "cached" with the time from T0, so that the runs after
// it open the catalogue as every later start does. The bare view is a plain
// QWebEngineView of the same size that loads PAGE_FILE (the reader's start
// page) and sets the pieces the reader would show into it: PIECES_JSON holds
// {"start": [content, pager], "a": [...], "b": [...]}, as the headless reader
// renders them.

#include <unistd.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/error_box.h"
#include "app/main_window.h"
#include "app/reader_application.h"
#include "app/reader_shell.h"

namespace {

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

class PrintingBox : public zelvaran::ErrorBox {
 public:
  void showError(const QString& text, const QString& details) override {
    std::fprintf(stderr, "error box: %s %s\n", qPrintable(text), qPrintable(details));
    std::exit(3);
  }
};

// Content counts once it is laid out: its height is asked for after it is set.
const char kLaidOut[] = "document.getElementById('page_content').offsetHeight";

// The CPU time (user and system) used so far by this process and every
// process under it, from /proc.
double treeCpuMs() {
  QHash<qint64, QList<qint64>> children;
  QHash<qint64, double> cpu;
  const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = name.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/") + name + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // After the name in parentheses: state, ppid, ..., utime and stime are
    // the 14th and 15th fields.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) continue;
    children[fields[1].toLongLong()].append(pid);
    cpu[pid] = (fields[11].toDouble() + fields[12].toDouble()) * tick;
  }
  double total = 0;
  QList<qint64> todo{qint64(getpid())};
  while (!todo.isEmpty()) {
    const qint64 pid = todo.takeLast();
    total += cpu.value(pid);
    todo += children.value(pid);
  }
  return total;
}

void print(const char* what, double ms) {
  std::printf("%s %.1f\n", what, ms);
  std::fflush(stdout);
}

// One step's figures, under the names both sides of a pair print: step 0 is
// the start, then clicks alternate between the largest group (A) and the
// second (B), each with the process tree's CPU time since it began.
void printStep(int step, double t0, double stepStart, double cpuStart) {
  const double t = nowMs();
  const bool a = step % 2 == 1;
  print(step == 0 ? "start" : a ? "click_a" : "click_b", step == 0 ? t - t0 : t - stepStart);
  if (step > 0) print(a ? "cpu_a" : "cpu_b", treeCpuMs() - cpuStart);
}

// The reader of the program folder in argv[2], with the program's defaults.
zelvaran::ReaderOptions optionsFor(char** argv) {
  zelvaran::ReaderOptions options;
  options.appPath = QDir(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString() + "/";
  return options;
}

int measureReader(zelvaran::ReaderApplication& app, char** argv, double t0) {
  const QString groups[2] = {QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5])};
  const int clicks = std::atoi(argv[6]);
  PrintingBox box;
  zelvaran::ReaderShell shell(app, optionsFor(argv), box);
  if (shell.failed()) return 1;
  zelvaran::ReaderWebView& view = shell.mainWindow().view();

  int renders = 0;
  double clickStart = 0;
  double cpuStart = 0;
  std::function<void()> click = [&] {
    // A person's click on the group's link in the menu, as the page sees it.
    const QString group = groups[renders % 2 == 1 ? 0 : 1];
    cpuStart = treeCpuMs();
    clickStart = nowMs();
    view.page()->runJavaScript(
        QStringLiteral("(function () { var link = document.querySelector('#Menu1 a[href$=\"?id=") +
            group + QStringLiteral("\"]'); if (link) link.click(); return !!link; })()"),
        [group](const QVariant& clicked) {
          if (clicked.toBool()) return;
          std::fprintf(stderr, "no link to group %s in the menu\n", qPrintable(group));
          QCoreApplication::exit(5);
        });
  };
  QObject::connect(&view, &zelvaran::ReaderWebView::innerHtmlSet, [&](const QString& id) {
    if (id != QLatin1String("page_content")) return;
    view.page()->runJavaScript(QLatin1String(kLaidOut), [&](const QVariant&) {
      printStep(renders, t0, clickStart, cpuStart);
      if (++renders > clicks) {
        QCoreApplication::quit();
        return;
      }
      // Each click from a settled page.
      QTimer::singleShot(300, click);
    });
  });
  shell.show();
  QTimer::singleShot(300000, [] { QCoreApplication::exit(4); });
  return app.exec();
}

// Polls the cache folder until it holds a finished database and index.
bool cacheFilled(const QString& folder) {
  const QDir dir(folder);
  return !dir.entryList({QStringLiteral("catalogue-*.db")}, QDir::Files).isEmpty() &&
         !dir.entryList({QStringLiteral("catalogue-*.index")}, QDir::Files).isEmpty();
}

int measureFirstOpen(zelvaran::ReaderApplication& app, char** argv, double t0) {
  const QString cacheFolder = QString::fromLocal8Bit(argv[4]);
  PrintingBox box;
  zelvaran::ReaderShell shell(app, optionsFor(argv), box);
  if (shell.failed()) return 1;
  zelvaran::ReaderWebView& view = shell.mainWindow().view();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!cacheFilled(cacheFolder)) return;
    print("cached", nowMs() - t0);
    QCoreApplication::quit();
  });
  bool started = false;
  QObject::connect(&view, &zelvaran::ReaderWebView::innerHtmlSet, [&](const QString& id) {
    if (id != QLatin1String("page_content") || std::exchange(started, true)) return;
    view.page()->runJavaScript(QLatin1String(kLaidOut), [&](const QVariant&) {
      print("start", nowMs() - t0);
      poll.start(100);
    });
  });
  shell.show();
  QTimer::singleShot(120000, [] { QCoreApplication::exit(4); });
  return app.exec();
}

int measureBare(char** argv, double t0) {
  const QUrl page = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2]));
  QFile file(QString::fromLocal8Bit(argv[4]));
  if (!file.open(QIODevice::ReadOnly)) return 2;
  const QJsonObject pieces = QJsonDocument::fromJson(file.readAll()).object();
  const int clicks = std::atoi(argv[5]);

  QWebEngineView view;
  view.resize(998, 454);
  view.show();
  int sets = 0;
  double setStart = 0;
  double cpuStart = 0;
  // Sets the pieces the way the reader's view does: the pager (when there is
  // one), then the content, each as the inner HTML of its cell.
  std::function<void(const char*)> set = [&](const char* name) {
    const QJsonArray both = pieces.value(QLatin1String(name)).toArray();
    QJsonArray args{both.at(0), both.at(1)};
    const QString json = QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
    cpuStart = treeCpuMs();
    setStart = nowMs();
    view.page()->runJavaScript(
        QStringLiteral("(function (a) {"
                       "  if (a[1]) document.getElementById('google').innerHTML = a[1];"
                       "  document.getElementById('page_content').innerHTML = a[0];"
                       "})(") +
            json + QStringLiteral(")"),
        [&](const QVariant&) {
          view.page()->runJavaScript(QLatin1String(kLaidOut), [&](const QVariant&) {
            printStep(sets, t0, setStart, cpuStart);
            if (++sets > clicks) {
              QCoreApplication::quit();
              return;
            }
            QTimer::singleShot(300, [&] { set(sets % 2 == 1 ? "a" : "b"); });
          });
        });
  };
  bool started = false;
  QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) {
    if (!std::exchange(started, true)) set("start");
  });
  view.load(page);
  QTimer::singleShot(300000, [] { QCoreApplication::exit(4); });
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  const bool reader = argc == 7 && std::string(argv[1]) == "reader";
  const bool bare = argc == 6 && std::string(argv[1]) == "bare";
  const bool firstOpen = argc == 5 && std::string(argv[1]) == "first-open";
  if (!reader && !bare && !firstOpen) {
    std::fputs(
        "usage: reader_measure reader APP_DIR T0_NS GROUP_A GROUP_B CLICKS\n"
        "       reader_measure bare PAGE_FILE T0_NS PIECES_JSON CLICKS\n"
        "       reader_measure first-open APP_DIR T0_NS CACHE_DIR\n",
        stderr);
    return 2;
  }
  const double t0 = std::strtod(argv[3], nullptr) / 1e6;
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  zelvaran::ReaderApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  // The pointer off both views (under X it would rest on one of them), so
  // that neither has hover states to update.
  QCursor::setPos(0, 0);
  if (firstOpen) return measureFirstOpen(app, argv, t0);
  return reader ? measureReader(app, argv, t0) : measureBare(argv, t0);
}
