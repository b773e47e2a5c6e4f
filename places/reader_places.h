#pragma once

#include <string>

#include "places/catalogue_fingerprint.h"
#include "places/menu_cache_file.h"

namespace zelvaran {

// Where one run of the reader finds its files. Folders end in '/'.
struct ReaderPlaces {
  std::string dataDir;          // the pages' scripts and images
  std::string catalogFile;      // the catalogue that is opened
  MenuCacheFile menuCacheFile;  // the catalogue's menu page, made once
  // The catalogue's, taken once for the run from when the catalogue is found.
  CatalogueFingerprint catalogueFingerprint;
};

// The build's own layout for a program in programDir (a trailing '/' is added
// if missing): everything in the folder "data/" beside it.
ReaderPlaces portablePlaces(std::string programDir);

}  // namespace zelvaran
