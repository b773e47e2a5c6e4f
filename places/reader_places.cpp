#include "places/reader_places.h"

#include <utility>

namespace zelvaran {

ReaderPlaces portablePlaces(std::string programDir) {
  if (programDir.empty() || programDir.back() != '/') programDir.push_back('/');
  ReaderPlaces places;
  // The data folder is spelled in lower case: this file system tells case apart.
  places.dataDir = programDir + "data/";
  places.catalogFile = places.dataDir + "info.dat";
  places.menuCacheFile = MenuCacheFile(places.dataDir + "_M.html");
  places.catalogueFingerprint = CatalogueFingerprint::of(places.catalogFile);
  return places;
}

}  // namespace zelvaran
