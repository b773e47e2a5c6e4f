#include "pages/start_page.h"

#include <string>

#include "pages/html_text.h"
#include "pages/menu_cache.h"
#include "pages/menu_page.h"
#include "pages/page_address.h"
#include "places/file_io.h"
#include "text/codec.h"

namespace zelvaran {

void ensureMenuCache(Catalog& catalog, const std::string& menuCacheFile) {
  if (fileExists(menuCacheFile)) return;
  // writeFile writes under a name of its own and renames: readers starting
  // together never meet a cut cache or each other's temporary file.
  writeFile(menuCacheFile, buildMenuPage(catalog, 0));
}

std::string buildStartPage(const ReaderPlaces& places, const std::string& indexPath) {
  std::string cached = readFile(places.menuCacheFile.path());
  // A cache that is not UTF-8 was written by an older version in windows-1256.
  if (!codec::isValidUtf8(cached)) cached = codec::windows1256ToUtf8(cached);
  // The program cannot tell a cache it wrote from one written by someone
  // else: it takes the menu's entries and writes the page itself.
  std::string page = rewrittenMenuPage(cached);
  page = replaceAll(page, "[[:app_dir:]]", linkPath(places.dataDir));
  return replaceAll(page, "[[:index_path:]]", linkPath(indexPath));
}

void writeStartPage(const ReaderPlaces& places, const std::string& indexPath) {
  // The same page again (activation writes what the start wrote) stays the
  // same file, which the view can go on showing without loading it again.
  writeFileUnlessSame(indexPath, buildStartPage(places, indexPath));
}

}  // namespace zelvaran
