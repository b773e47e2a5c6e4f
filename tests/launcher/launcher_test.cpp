#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "launcher/splash_launch.h"
#include "launcher/window_program.h"
#include "splash/splash_channel.h"
#include "tests/support/test_files.h"

namespace zelvaran {
namespace {

using namespace std::chrono_literals;

QWidget* splashOnScreen() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("splashScreen") && w->isVisible()) return w;
  }
  return nullptr;
}

// What the splash looked like at each turn of the event loop while a
// stand-in window program ran.
struct SplashSeen {
  bool shown = false;
  bool progress = false;
  bool hiddenWhileRunning = false;
  int status = -1;
};

// Runs `script` as the window program under the launcher's splash; `atHide`
// is called once the splash has been hidden.
SplashSeen runUnderSplash(const std::string& script, std::function<void()> atHide = {}) {
  const int endingSignals = takeEndingSignals();
  SplashSeen seen;
  const auto program = startWindowProgram("/bin/sh", {"sh", "-c", script});
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* splash = splashOnScreen();
    if (splash) {
      seen.shown = true;
      if (auto* bar = splash->findChild<QProgressBar*>(); bar && bar->isVisible()) {
        seen.progress = true;
      }
    } else if (seen.shown && !seen.hiddenWhileRunning) {
      seen.hiddenWhileRunning = true;
      if (atHide) atHide();
    }
  });
  watch.start(10);
  // A launcher that fails to end the program fails the test, not hangs it.
  QTimer::singleShot(10s, [&] { kill(program.pid, SIGKILL); });
  seen.status = showSplashWhileStarting(program, endingSignals);
  close(endingSignals);
  return seen;
}

TEST(Launcher, TheSplashDoesWhatTheProgramAsksAndItsExitStatusIsTheLaunchers) {
  testing::TempDir dir;
  const std::string heard = dir.file("heard");
  // The program hears when the splash is on the screen, asks for the busy
  // bar, then for the splash to go, and ends a little later.
  const SplashSeen seen = runUnderSplash("read -r line <&3; echo \"$line\" > '" + heard +
                                         "'; printf p >&3; sleep 0.3; printf h >&3; sleep 0.3;"
                                         " exit 3");
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.progress);
  EXPECT_TRUE(seen.hiddenWhileRunning);
  EXPECT_EQ(seen.status, 3);
  EXPECT_EQ(splashOnScreen(), nullptr);

  std::ifstream file(heard);
  std::string word;
  long long shownAt = 0;
  file >> word >> shownAt;
  EXPECT_EQ(word, "shown");
  EXPECT_GT(shownAt, 0);
  EXPECT_LE(shownAt, std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count());
}

TEST(Launcher, AProgramThatEndsAtOnceEndsTheLauncherWithItsStatus) {
  // Before the splash is even on the screen, and without a word on the socket.
  EXPECT_EQ(runUnderSplash("exit 2").status, 2);
}

TEST(Launcher, SignalsThatEndTheLauncherArePassedOnToTheProgram) {
  struct Case {
    const char* script;
    int status;
  };
  for (const Case& c : {
           // The program ends as it chooses when told to...
           Case{"trap 'exit 7' TERM; read -r shown <&3; sleep 0.2; printf h >&3;"
                " while :; do sleep 0.05; done",
                7},
           // ...or is ended by the signal, which the status tells.
           Case{"read -r shown <&3; sleep 0.2; printf h >&3; exec sleep 30", 128 + SIGTERM},
       }) {
    // Sent to this thread, which has it blocked and reads it.
    const SplashSeen seen = runUnderSplash(c.script, [] { pthread_kill(pthread_self(), SIGTERM); });
    EXPECT_EQ(seen.status, c.status) << c.script;
  }
}

TEST(Launcher, AWindowProgramThatCannotStartIsAnError) {
  EXPECT_THROW(startWindowProgram("/nonexistent/zelvaran-window", {"zelvaran-window"}),
               std::system_error);
}

TEST(SplashChannel, OnlyAnOpenSocketFromTheEnvironmentIsTaken) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  struct Case {
    std::string value;  // empty: unset
    int expected;
  };
  for (const Case& c :
       {Case{"", -1}, Case{"x", -1}, Case{"3x", -1}, Case{"2", -1}, Case{"99999", -1},
        Case{std::to_string(pipeEnds[0]), -1}, Case{std::to_string(ends[1]), ends[1]}}) {
    if (c.value.empty()) {
      unsetenv(kSplashChannelVariable);
    } else {
      setenv(kSplashChannelVariable, c.value.c_str(), 1);
    }
    EXPECT_EQ(takeSplashChannel(), c.expected) << c.value;
    EXPECT_EQ(std::getenv(kSplashChannelVariable), nullptr) << c.value;
  }
  for (const int fd : {ends[0], ends[1], pipeEnds[0], pipeEnds[1]}) close(fd);
}

TEST(SplashChannel, TheWaitCountsFromWhenTheLauncherShowedTheSplash) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  SplashElsewhere splash(ends[1]);
  EXPECT_EQ(splash.shownFor(), 0ms);  // nothing heard yet

  const std::string shown = splashShownMessage(std::chrono::steady_clock::now() - 800ms);
  ASSERT_EQ(write(ends[0], shown.data(), shown.size()), ssize_t(shown.size()));
  EXPECT_GE(splash.shownFor(), 800ms);
  EXPECT_LT(splash.shownFor(), 60s);

  splash.showProgress();
  splash.hide();
  char requests[2] = {};
  ASSERT_EQ(read(ends[0], requests, 2), 2);
  EXPECT_EQ(requests[0], kShowProgressRequest);
  EXPECT_EQ(requests[1], kHideRequest);
  close(ends[0]);
}

TEST(SplashChannel, ALauncherThatIsGoneDoesNotHoldUpTheStart) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  SplashElsewhere splash(ends[1]);
  close(ends[0]);
  std::this_thread::sleep_for(50ms);
  EXPECT_GE(splash.shownFor(), 50ms);  // counted from the splash's making
  splash.hide();                       // and no SIGPIPE
}

}  // namespace
}  // namespace zelvaran

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Before any thread starts, so that every thread has them blocked and only
  // the signal descriptor sees them.
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
