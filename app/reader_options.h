#pragma once

#include <functional>
#include <optional>
#include <string>

#include "places/reader_places.h"

namespace zelvaran {

// What a start of the reader is given. The program uses the defaults; the
// integration tests shorten the two waits to keep the suite quick.
struct ReaderOptions {
  std::string appPath;  // directory of the executable, ending in '/'
  // Where the catalogue, its menu cache and the pages' files are, as the
  // program found them; unset means the portable layout under appPath.
  std::optional<ReaderPlaces> places;
  int startWaitMs = 2500;  // the splash shows at least this long
  // The socket to the launcher that shows the splash (splash/splash_channel.h);
  // -1: this process shows it.
  int launcherChannel = -1;
  // Document complete -> render: at once, since Qt WebEngine reports a
  // document loaded only when it is ready.
  int renderDelayMs = 0;
  // How long a right-click's menu waits for the page to say which prayer's
  // row is under the pointer (milliseconds; it answers in a few) before it
  // shows the page menu. The tests, on a loaded machine, wait longer.
  int menuAnswerWaitMs = 400;
  // The file of the user's settings (the page zoom); empty means the user's
  // own, UserSettings::defaultFile().
  std::string settingsFile;
  // The reading store (last place, bookmarks); empty means the user's own,
  // in $XDG_DATA_HOME/zelvaran/.
  std::string readingStoreFile;
  // Called when the splash is up and the browser engine is about to start;
  // the tests look at the screen then.
  std::function<void()> browserStarting;
  // Opens a web or mail address clicked in the page; empty: the desktop's
  // default browser. The tests record instead.
  std::function<void(const std::string& url)> openWebLink;
};

}  // namespace zelvaran
