#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvaran {

// The markup a catalogue value may bring into a page: elements, attributes and
// style properties that present text, links to the reader's own groups and to
// web sites, and pictures named by a path. Nothing on the list runs script,
// loads anything from elsewhere, takes an element out of the page's flow over
// other content or hides text.

// Where a value goes: a cell of its own; inside one of the program's links (a
// breadcrumb, a sub-group, a search result), where a link of its own would end
// the program's; inside an entry of the group menu, a list item and link of the
// program's, where a list item of its own would end the entry too.
enum class MarkupPlace { Cell, Link, MenuEntry };

// What becomes of an element.
enum class ElementFate {
  Keep,    // shown as written
  Unwrap,  // its tags go; what it holds stays, through the list in turn
  Drop,    // it goes with everything it holds
};

// name: an HTML element's name in lower case. Elements the list does not know
// are unwrapped.
ElementFate elementFate(std::string_view name, MarkupPlace place);

// Whether a kept element may carry the attribute (name in lower case), whatever its value.
bool isAllowedAttribute(std::string_view element, std::string_view attribute);

// A link's href that may stay: a link of parameters only to the reader's
// pages ("?id=12"), or to a web site or mail address (http:, https:,
// mailto:).
bool isAllowedLink(std::string_view href);

// A picture's src that may stay: a path, relative or absolute, without a
// scheme or a host. The page server answers only for pictures inside the
// catalogue's folder.
bool isAllowedPicture(std::string_view src);

// A style attribute's value reduced to the declarations of presenting
// properties: no position, display, visibility, opacity, content or anything
// else the list does not name, no value that loads or runs something, no
// negative length (which would pull text over other content or out of view).
// Unchanged when every declaration stays.
struct AllowedStyle {
  std::string value;
  std::vector<std::string> removedProperties;  // in lower case, as written
};
AllowedStyle allowedStyle(std::string_view style);

// The value an attribute of a kept element keeps (its own, or its style
// reduced), or nothing when the attribute goes. removedProperties gets the
// style properties that go.
std::optional<std::string> allowedAttributeValue(std::string_view element,
                                                 std::string_view attribute, std::string_view value,
                                                 std::vector<std::string>& removedProperties);

}  // namespace zelvaran
