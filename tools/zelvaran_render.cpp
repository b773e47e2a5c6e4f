// The headless reader: plays user actions (JSON on standard input) against a
// catalogue with the reader's own core, and prints the page state after each
// action as one JSON object per line. With --check it lists what the
// allow-list takes out of the catalogue's values instead.
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "places/catalog_location.h"
#include "places/page_file.h"
#include "tools/markup_check.h"
#include "tools/render_session.h"

#ifndef ZELVARAN_VERSION
#define ZELVARAN_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kUsage =
    "usage: zelvaran-render [--version] [--page-file PATH] [--reading-store PATH | "
    "--keep-nothing]\n"
    "                       [--catalog PATH | CATALOGUE] < actions.json\n"
    "       zelvaran-render --check [--catalog PATH | CATALOGUE]\n"
    "CATALOGUE is a catalogue file or a data folder holding info.dat; without one the\n"
    "catalogue is found as the reader finds it ($ZELVARAN_CATALOG, data/info.dat beside\n"
    "the program, $XDG_DATA_HOME/zelvaran/info.dat, the installed sample).\n"
    "Actions, as a JSON array or one per line: {\"activate\":{}}, {\"navigate\":\"ADDRESS\"},\n"
    "{\"search\":{\"term\":\"...\",\"exact\":false,\"group\":-1}}, {\"enter\":{...}}, "
    "{\"back\":{}}, {\"forward\":{}}, {\"bookmark\":{}}, {\"bookmark\":{\"prayer\":ID}},\n"
    "{\"bookmarks\":{}}, {\"removeBookmark\":ID}, {\"openBookmark\":ID}, {\"continue\":{}}\n"
    "The last place and the bookmarks are kept in $XDG_DATA_HOME/zelvaran/reading.sqlite\n"
    "(by default ~/.local/share/zelvaran/), or the --reading-store file.\n"
    "--check lists, a line a value, what the pages leave out of the catalogue's markup\n"
    "(elements, attributes, style properties that do not only present text), and ends\n"
    "with status 3 when they leave anything out, 0 when nothing.\n";

// Exit statuses besides 0: the catalogue or an action failed; the command
// line or the actions are malformed; the check found markup the pages leave
// out.
constexpr int kFailed = 1;
constexpr int kMalformed = 2;
constexpr int kMarkupLeftOut = 3;

struct Options {
  std::string catalogue;
  std::string pageFile;
  std::optional<std::string> readingStore = std::string();
  bool check = false;
};

int check(const std::string& catalogue) {
  try {
    const auto catalog = zelvaran::openReaderCatalogue(
        zelvaran::findReaderPlaces(zelvaran::executableDirectory(), catalogue));
    return zelvaran::checkCatalogueMarkup(*catalog, std::cout) > 0 ? kMarkupLeftOut : 0;
  } catch (const std::exception& e) {
    std::cerr << "zelvaran-render: " << e.what() << "\n";
    return kFailed;
  }
}

int play(Options options) {
  std::vector<zelvaran::Json> actions;
  try {
    actions = zelvaran::RenderSession::readActions(
        std::string(std::istreambuf_iterator<char>(std::cin), {}));
  } catch (const zelvaran::ActionError& e) {
    std::cerr << "zelvaran-render: " << e.what() << "\n";
    return kMalformed;
  }

  try {
    // A page file of this run's own unless one is chosen; it goes at exit.
    std::unique_ptr<zelvaran::PrivatePageFile> ownPageFile;
    if (options.pageFile.empty()) {
      ownPageFile = std::make_unique<zelvaran::PrivatePageFile>();
      options.pageFile = ownPageFile->path();
    }
    zelvaran::RenderSession session(
        zelvaran::findReaderPlaces(zelvaran::executableDirectory(), options.catalogue),
        options.pageFile, options.readingStore);
    for (const auto& action : actions) {
      std::cout << zelvaran::jsonLine(session.play(action)) << "\n" << std::flush;
      if (session.failed()) return kFailed;
    }
  } catch (const std::exception& e) {
    // The catalogue could not be opened: no action ran.
    std::cout << zelvaran::jsonLine(
                     zelvaran::Json::object({{"error", zelvaran::messageText(e.what())}}))
              << "\n";
    return kFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--page-file" && i + 1 < argc) {
      options.pageFile = argv[++i];
    } else if (arg == "--reading-store" && i + 1 < argc) {
      options.readingStore = argv[++i];
    } else if (arg == "--keep-nothing") {
      options.readingStore.reset();
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--catalog" && i + 1 < argc && options.catalogue.empty()) {
      options.catalogue = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "-v" || arg == "--version") {
      std::cout << "zelvaran-render " ZELVARAN_VERSION "\n";
      return 0;
    } else if (options.catalogue.empty() && !arg.starts_with("-")) {
      options.catalogue = arg;
    } else {
      std::cerr << kUsage;
      return kMalformed;
    }
  }
  return options.check ? check(options.catalogue) : play(std::move(options));
}
