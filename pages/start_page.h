#pragma once

#include <string>

#include "catalog/catalog.h"
#include "places/reader_places.h"

namespace zelvaran {

// Builds the menu page and stores it at menuCacheFile when no file is there. An existing cache is
// used as it is, whatever it holds; a build that fails leaves no cache behind.
void ensureMenuCache(Catalog& catalog, const std::string& menuCacheFile);

// The start page: the cached menu page (read as windows-1256 when it is not
// UTF-8, as older versions wrote it) with "[[:app_dir:]]" turned into the
// data folder, "[[:index_path:]]" into the page file, and every backslash into
// a slash.
std::string buildStartPage(const ReaderPlaces& places, const std::string& indexPath);

// buildStartPage, written to the page file indexPath.
void writeStartPage(const ReaderPlaces& places, const std::string& indexPath);

}  // namespace zelvaran
