#pragma once

#include <string>

#include "catalog/catalog.h"
#include "places/reader_places.h"

namespace zelvaran {

// Builds the menu page and stores it at menuCacheFile when no file is there.
// An existing cache is kept (the start page takes only its entries); a build
// that fails leaves no cache behind.
void ensureMenuCache(Catalog& catalog, const std::string& menuCacheFile);

// The start page: the cached menu page (read as windows-1256 when it is not
// UTF-8, as older versions wrote it) written anew from its entries (see
// menu_cache.h), with "[[:app_dir:]]" turned into the data folder and
// "[[:index_path:]]" into the page file.
std::string buildStartPage(const ReaderPlaces& places, const std::string& indexPath);

// buildStartPage, written to the page file indexPath.
void writeStartPage(const ReaderPlaces& places, const std::string& indexPath);

}  // namespace zelvaran
