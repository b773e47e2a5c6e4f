#pragma once

#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_settings.h"
#include "places/catalogue_fingerprint.h"
#include "places/reader_places.h"
#include "text/diagnostics.h"

namespace zelvaran {

// The version of what the catalogue cache holds: a cache of another version
// is passed over and replaced.
inline constexpr int kCatalogueCacheFormat = 1;

struct CatalogueCacheOptions {
  std::string folder;  // empty: catalogueCacheFolder()
  int formatVersion = kCatalogueCacheFormat;
  // The one taken at start (see ReaderPlaces); none: one is taken here.
  CatalogueFingerprint fingerprint;
};

// Opens the catalogue at path as Catalog::open does, through the user's cache
// (see CatalogueCache): from the database the cache holds for the file's
// present bytes, opened read-only in place, else by converting the file. The
// catalogue's cache slot then gives the saved search index, and keeps what
// was made afresh (the search index's worker calls it). Nothing about the
// cache stops a catalogue from opening or changes what it reads: a cache that
// cannot be used or written only costs speed, and is told to diagnostics.
std::unique_ptr<Catalog> openCatalogueThroughCache(const std::string& path,
                                                   CatalogSettings settings,
                                                   const std::string& jetReader,
                                                   Diagnostics diagnostics = {},
                                                   const CatalogueCacheOptions& options = {});

// openCatalogueThroughCache for the catalogue of places, with the
// fingerprint taken for it when it was found.
std::unique_ptr<Catalog> openPlacesCatalogue(const ReaderPlaces& places,
                                             const std::string& jetReader,
                                             Diagnostics diagnostics = {});

}  // namespace zelvaran
