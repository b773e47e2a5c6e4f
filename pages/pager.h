#pragma once

#include <string>

#include "pages/page_context.h"
#include "pages/page_state.h"

namespace zelvaran {

// The row of page links for the list that state describes: first and previous,
// a window of up to eleven page numbers around the current page (the current
// one bold red), next and last. Empty when the list fits one page.
std::string pagerHtml(const PageState& state, const std::string& indexPath);

// Writes pagerHtml into the view's cell "google"; writes nothing when the list
// fits one page, and drops the links when the cell is missing.
void showPager(PageContext& context);

}  // namespace zelvaran
