#pragma once

#include <string>

#include "pages/page_context.h"

namespace zelvaran {

// Walks from group startId up to the top of the tree, putting each group's link
// in front of state.breadcrumb (one separator between neighbours, none after
// the last), sets state.pageTitle to startId's name when that group exists,
// and returns the bar as an HTML table. A parent id that is not an integer, or
// a group that is its own ancestor, throws ReaderError.
std::string createNavigation(PageContext& context, int startId);

}  // namespace zelvaran
