#include <unistd.h>

#include <QDir>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/command_line.h"
#include "app/error_box.h"
#include "app/persian_translation.h"
#include "app/reader_application.h"
#include "app/reader_shell.h"
#include "places/catalog_location.h"
#include "splash/splash_channel.h"

int main(int argc, char** argv) {
  // Before any thread starts: it changes the environment.
  const int launcherChannel = zelvaran::takeSplashChannel();
  if (const auto status = zelvaran::answerOnTerminal(argc, argv)) return *status;

  // The pages ask for Tahoma, Verdana and Arial; fonts.conf beside the program
  // (or in the installed data folder) maps them to Arabic faces. Fontconfig
  // reads it when the first font loads.
  const std::string programDir = zelvaran::executableDirectory();
  std::string fonts = programDir + "fonts.conf";
  if (access(fonts.c_str(), R_OK) != 0) {
    fonts = zelvaran::installedDataDir(programDir) + "fonts.conf";
  }
  if (!std::getenv("FONTCONFIG_FILE") && access(fonts.c_str(), R_OK) == 0) {
    setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
  }

  zelvaran::ReaderApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Zelvaran"));
  zelvaran::installPersianTranslation(app);
  app.setDesktopFileName(QStringLiteral("org.example.zelvaran"));
  app.setWindowIcon(QIcon(QStringLiteral(":/artwork/icon.png")));
  app.setQuitOnLastWindowClosed(false);

  const zelvaran::CommandLine commandLine = zelvaran::parseCommandLine(app.arguments());
  if (commandLine.action == zelvaran::CommandLine::Action::error) {
    std::fputs(("zelvaran: " + commandLine.text).toLocal8Bit().constData(), stderr);
    return 2;
  }

  zelvaran::QtErrorBox errorBox;
  zelvaran::ReaderOptions options;
  options.launcherChannel = launcherChannel;
  options.appPath = QDir(QCoreApplication::applicationDirPath()).path().toStdString() + "/";
  try {
    return zelvaran::startReader(app, options, commandLine.catalogue.toLocal8Bit().toStdString(),
                                 errorBox);
  } catch (...) {
    zelvaran::reportFatalFailure(errorBox, std::current_exception());
    return 1;
  }
}
