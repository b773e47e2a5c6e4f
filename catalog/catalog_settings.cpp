#include "catalog/catalog_settings.h"

#include <utility>

namespace zelvaran {

CatalogSettings makeCatalogSettings(std::string appPath) {
  if (appPath.empty() || appPath.back() != '/') appPath.push_back('/');
  CatalogSettings settings;
  settings.appPath = std::move(appPath);
  // The data folder is spelled in lower case: this file system tells case apart.
  settings.dataPath = settings.appPath + "data/";
  return settings;
}

std::string catalogFilePath(const CatalogSettings& settings) {
  if (!settings.catalogFile.empty()) return settings.catalogFile;
  return settings.dataPath + settings.dbFileName;
}

std::string menuCachePath(const CatalogSettings& settings) {
  if (!settings.menuCacheFile.empty()) return settings.menuCacheFile;
  return settings.dataPath + "_M.html";
}

}  // namespace zelvaran
