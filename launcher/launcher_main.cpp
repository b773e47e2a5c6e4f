// zelvaran: shows the splash at once, while the reader's window program
// (zelvaran-window, beside this one) starts; the browser engine that the
// window program loads takes a while before anything of it can be shown.
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/splash_launch.h"
#include "launcher/window_program.h"

namespace {

// Only a plain start shows the launcher's splash: a catalogue or none. Help,
// version, Qt's own options and mistakes go straight to the window program,
// which answers them as it always has.
bool isPlainStart(int argc, char** argv) {
  if (argc == 1) return true;
  if (argc == 2) return argv[1][0] != '-' || std::strncmp(argv[1], "--catalog=", 10) == 0;
  return argc == 3 && std::strcmp(argv[1], "--catalog") == 0;
}

// The folder of this program, ending in '/'; nothing when it cannot be told,
// never the working folder, whose programs may be anyone's. (The reader's own
// lookup lives with the catalogue code, which this small program does not
// load.)
std::optional<std::string> programFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program.parent_path().string() + "/";
}

bool hasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::string> folder = programFolder();
  if (!folder) {
    std::fprintf(stderr, "zelvaran: cannot tell this program's folder (/proc/self/exe)\n");
    return 127;
  }
  const std::string windowProgram = *folder + "zelvaran-window";
  if (!isPlainStart(argc, argv) || !hasDisplay()) {
    execv(windowProgram.c_str(), argv);
    std::perror(("zelvaran: " + windowProgram).c_str());
    return 127;
  }
  // The window program starts first, so that it loads while the splash shows.
  const int endingSignals = zelvaran::takeEndingSignals();
  zelvaran::StartedWindowProgram program;
  try {
    program =
        zelvaran::startWindowProgram(windowProgram, std::vector<std::string>(argv, argv + argc));
  } catch (const std::system_error& failure) {
    std::fprintf(stderr, "zelvaran: %s\n", failure.what());
    return 127;
  }
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Zelvaran"));
  app.setDesktopFileName(QStringLiteral("org.example.zelvaran"));
  app.setQuitOnLastWindowClosed(false);
  return zelvaran::showSplashWhileStarting(program, endingSignals);
}
