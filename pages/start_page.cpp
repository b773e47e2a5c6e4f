#include "pages/start_page.h"

#include <string>

#include "pages/html_text.h"
#include "pages/menu_page.h"
#include "pages/page_address.h"
#include "pages/page_template.h"
#include "places/file_io.h"
#include "text/ascii_text.h"
#include "text/codec.h"
#include "text/reader_error.h"

namespace zelvaran {

void ensureMenuCache(Catalog& catalog, const std::string& menuCacheFile) {
  if (fileExists(menuCacheFile)) return;
  // writeFile writes under a name of its own and renames: readers starting
  // together never meet a cut cache or each other's temporary file.
  writeFile(menuCacheFile, buildMenuPage(catalog, 0));
}

std::string buildStartPage(const ReaderPlaces& places, const std::string& indexPath) {
  std::string page = readFile(places.menuCacheFile.path());
  // A cache that is not UTF-8 was written by an older version in windows-1256,
  // and may have been edited by hand since: read it as such, never rebuild it.
  if (!codec::isValidUtf8(page)) {
    page = codec::windows1256ToUtf8(page);
    // Its head declares the code page it was in; the page file is UTF-8.
    page = replaceAllIgnoringCase(page, "charset=windows-1256", "charset=utf-8");
  }
  // A cache written while pages were shown as files allows scripts from
  // files, which would now keep the menu scripts from running.
  page = replaceAll(page, filePagePolicyLine(), contentSecurityPolicyLine());
  // A cache written before pages carried their content security policy (or
  // edited by hand) gets it at the top of its head: catalogue text in it must
  // not run script either.
  if (page.find("Content-Security-Policy") == std::string::npos) {
    const std::size_t head = findIgnoringAsciiCase(page, "<head>");
    const std::size_t at = head == std::string::npos ? 0 : head + 6;
    page.insert(at, "\r\n" + std::string(contentSecurityPolicyLine()) + "\r\n");
  }
  page = replaceAll(page, "[[:app_dir:]]", linkPath(places.dataDir));
  page = replaceAll(page, "[[:index_path:]]", linkPath(indexPath));
  return replaceAll(page, "\\", "/");
}

void writeStartPage(const ReaderPlaces& places, const std::string& indexPath) {
  writeFile(indexPath, buildStartPage(places, indexPath));
}

}  // namespace zelvaran
