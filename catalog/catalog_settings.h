#pragma once

#include <string>

namespace zelvaran {

// Names of the paths, tables and columns of the catalogue; fixed at start-up.
// Every value is UTF-8 text (ASCII in practice).
struct CatalogSettings {
  std::string appPath;   // directory of the executable, ending in '/'
  std::string dataPath;  // the pages' scripts and images: appPath + "data/"
  // Set when the catalogue or its menu cache lies outside dataPath (an
  // installed program); empty in the portable layout.
  std::string catalogFile;
  std::string menuCacheFile;
  std::string dbFileName = "info.dat";
  std::string groupTable = "prayergroups2";
  std::string prayerTable = "prayer2";
  std::string groupIdField = "id";
  std::string fatherIdField = "fatherId";
  std::string groupNameField = "name";
  std::string groupOrder = "`_order`";
  std::string footnoteField = "feuilleton";
  std::string prayerIdField = "id";
  std::string textField = "_text";
  std::string translateField = "translate";
  std::string prayerGroupField = "groupId";
  std::string prayerOrder = "`_order` + `id`";
};

// Settings for an executable in appPath (a trailing '/' is added if missing).
CatalogSettings makeCatalogSettings(std::string appPath);

// catalogFile, else dataPath + dbFileName: the file that is opened.
std::string catalogFilePath(const CatalogSettings& settings);

// menuCacheFile, else dataPath + "_M.html".
std::string menuCachePath(const CatalogSettings& settings);

}  // namespace zelvaran
