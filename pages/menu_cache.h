#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// The menu page written anew from a cached one (UTF-8), which anyone who can
// write the file may have written: the entries of its list with id "Menu1",
// each a list item whose first element is a link to a group of the reader
// ("?id=" and an integer, after the page placeholder or alone), named by the
// inner HTML of the link's span (or of the link), with their order and the
// nesting of their lists, kMenuDepth levels of them, written by the program's
// own writer (see menu_list.h). Everything else goes: heads, scripts, metas,
// policy texts and whatever else the file holds, entries that link elsewhere
// with what they hold. A menu page the program wrote comes back byte for byte.
std::string rewrittenMenuPage(std::string_view cached);

}  // namespace zelvaran
