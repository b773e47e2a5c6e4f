#include "pages/start_page.h"

#include <cstdio>
#include <string>

#include "catalog/catalog_error.h"
#include "catalog/catalog_settings.h"
#include "pages/file_io.h"
#include "pages/html_text.h"
#include "pages/menu_page.h"

namespace zelvaran {

void ensureMenuCache(PageContext& context) {
  const std::string cachePath = menuCachePath(context.settings);
  if (fileExists(cachePath)) return;
  const std::string menuHtml = createMenu3(context.catalog, 0);
  // Written beside the cache and renamed into place, so that an interrupted
  // write never leaves a cut cache that later starts would take as it is.
  const std::string partPath = cachePath + ".part";
  try {
    SaveToFile(partPath, menuHtml);
  } catch (...) {
    std::remove(partPath.c_str());
    throw;
  }
  if (std::rename(partPath.c_str(), cachePath.c_str()) != 0) {
    std::remove(partPath.c_str());
    throw ReaderError("Cannot store the menu page at " + cachePath);
  }
}

void createBaseContent(PageContext& context) {
  std::string basePage;
  LoadFromFile(menuCachePath(context.settings), basePage);
  basePage = replaceAll(basePage, "[[:app_dir:]]", context.settings.dataPath);
  basePage = replaceAll(basePage, "[[:index_path:]]", context.indexPath);
  basePage = replaceAll(basePage, "\\", "/");
  SaveToFile(context.indexPath, basePage);
}

void showBaseContent(PageContext& context) {
  createBaseContent(context);
  context.view.navigate(context.indexPath);
}

}  // namespace zelvaran
