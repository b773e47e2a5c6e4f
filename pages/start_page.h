#pragma once

#include "pages/page_context.h"

namespace zelvaran {

// Builds the menu page and stores it at menuCachePath when no file is there.
// An existing cache is used as it is, whatever it holds; a build that fails
// leaves no cache behind.
void ensureMenuCache(PageContext& context);

// The start page: the cached menu page with "[[:app_dir:]]" turned into the
// data folder, "[[:index_path:]]" into the page file, and every backslash into
// a slash, written to the page file.
void createBaseContent(PageContext& context);

// createBaseContent, then the view navigates to the page file.
void showBaseContent(PageContext& context);

}  // namespace zelvaran
