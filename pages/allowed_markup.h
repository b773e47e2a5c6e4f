#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pages/markup_allow_list.h"

namespace zelvaran {

// What the allow-list took out of a value, each name once, in the order met.
struct MarkupRemovals {
  std::vector<std::string> elements;         // element names, in lower case
  std::vector<std::string> attributes;       // attribute names, in lower case
  std::vector<std::string> styleProperties;  // style properties, in lower case
  // The value's markup could not be kept at all: it is shown as plain text.
  bool shownAsText = false;

  bool empty() const {
    return elements.empty() && attributes.empty() && styleProperties.empty() && !shownAsText;
  }
};

// A catalogue value as a page shows it at place: balanced (html_fragment.h),
// then written back through the allow-list (markup_allow_list.h): an element
// that is not on it unwrapped or dropped, an attribute or style property that is not on it
// left out. A value that is balanced and holds only what the list allows comes
// out byte for byte, so the result, written again, is unchanged. When taking
// something out changes how the rest parses, the whole value is shown as plain
// text. removals, when given, gets what was taken out.
std::string allowedFragment(std::string_view html, MarkupPlace place = MarkupPlace::Cell,
                            MarkupRemovals* removals = nullptr);

// Appends allowedFragment(html, place) to out, without a copy for plain text.
void appendAllowedFragment(std::string& out, std::string_view html,
                           MarkupPlace place = MarkupPlace::Cell);

}  // namespace zelvaran
