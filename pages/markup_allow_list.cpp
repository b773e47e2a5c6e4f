#include "pages/markup_allow_list.h"

#include <algorithm>

#include "pages/inline_style.h"
#include "text/ascii_text.h"

namespace zelvaran {
namespace {

template <std::size_t N>
bool holds(const std::string_view (&list)[N], std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// Elements that show text as it is written.
constexpr std::string_view kShownElements[] = {
    // text and its formatting
    "abbr", "b", "bdi", "big", "blockquote", "br", "center", "cite", "code", "del", "dfn", "div",
    "em", "font", "h1", "h2", "h3", "h4", "h5", "h6", "hr", "i", "ins", "kbd", "mark", "nobr", "p",
    "pre", "q", "s", "samp", "small", "span", "strike", "strong", "sub", "sup", "tt", "u", "var",
    "wbr",
    // tables
    "caption", "col", "colgroup", "table", "tbody", "td", "tfoot", "th", "thead", "tr",
    // lists
    "dd", "dl", "dt", "li", "ol", "ul",
    // links and pictures, their targets checked
    "a", "img"};

// Elements that go with all they hold: scripts and what they read, raw text
// that a browser shows as code or not at all, the head of a document, frames,
// objects and media, drawings of their own, and controls that show no text of
// their content.
constexpr std::string_view kDroppedElements[] = {
    "applet",   "area",   "audio",    "base",      "basefont", "bgsound",  "canvas",   "datalist",
    "embed",    "frame",  "frameset", "head",      "iframe",   "image",    "input",    "keygen",
    "link",     "math",   "menuitem", "meta",      "noembed",  "noframes", "noscript", "object",
    "optgroup", "option", "param",    "plaintext", "portal",   "script",   "select",   "source",
    "style",    "svg",    "template", "textarea",  "title",    "track",    "video",    "xmp"};

// Inside the program's own link no link of the value's may stand, and inside
// a menu entry no list item either: the browser would end the program's there.
constexpr std::string_view kUnwrappedInLinks[] = {"a"};
constexpr std::string_view kUnwrappedInMenuEntries[] = {"a", "li"};

// Attributes any kept element may carry.
constexpr std::string_view kCommonAttributes[] = {"class", "dir", "lang", "style", "title"};

// Attributes of particular elements, separated by spaces.
struct ElementAttributes {
  std::string_view element;
  std::string_view attributes;
};
constexpr ElementAttributes kElementAttributes[] = {
    {"a", "href"},
    {"img", "align alt border height hspace src vspace width"},
    {"font", "color face size"},
    {"table", "align bgcolor border cellpadding cellspacing frame height rules width"},
    {"caption", "align valign"},
    {"thead", "align bgcolor valign"},
    {"tbody", "align bgcolor valign"},
    {"tfoot", "align bgcolor valign"},
    {"tr", "align bgcolor height valign"},
    {"td", "align bgcolor colspan height nowrap rowspan valign width"},
    {"th", "align bgcolor colspan height nowrap rowspan valign width"},
    {"col", "align span valign width"},
    {"colgroup", "align span valign width"},
    {"div", "align"},
    {"p", "align"},
    {"h1", "align"},
    {"h2", "align"},
    {"h3", "align"},
    {"h4", "align"},
    {"h5", "align"},
    {"h6", "align"},
    {"hr", "align color noshade size width"},
    {"br", "clear"},
    {"ul", "type"},
    {"ol", "reversed start type"},
    {"li", "type value"},
    {"pre", "width"},
};

// Style properties that present text: colours, the font, the text's
// alignment, decoration and spacing, direction, margins, padding, borders,
// sizes and white space.
constexpr std::string_view kStyleProperties[] = {
    "background-color",
    "border",
    "border-bottom",
    "border-bottom-color",
    "border-bottom-style",
    "border-bottom-width",
    "border-collapse",
    "border-color",
    "border-left",
    "border-left-color",
    "border-left-style",
    "border-left-width",
    "border-right",
    "border-right-color",
    "border-right-style",
    "border-right-width",
    "border-spacing",
    "border-style",
    "border-top",
    "border-top-color",
    "border-top-style",
    "border-top-width",
    "border-width",
    "color",
    "direction",
    "font",
    "font-family",
    "font-size",
    "font-style",
    "font-variant",
    "font-weight",
    "height",
    "letter-spacing",
    "line-height",
    "margin",
    "margin-bottom",
    "margin-left",
    "margin-right",
    "margin-top",
    "padding",
    "padding-bottom",
    "padding-left",
    "padding-right",
    "padding-top",
    "text-align",
    "text-decoration",
    "text-decoration-color",
    "text-decoration-line",
    "text-decoration-style",
    "text-indent",
    "vertical-align",
    "white-space",
    "width",
    "word-spacing",
};

// The only functions a style value may call: colours.
constexpr std::string_view kStyleFunctions[] = {"hsl", "hsla", "rgb", "rgba"};

// What no style value may hold: an escape, which could spell anything, and
// comments, which could hide where a declaration ends.
constexpr std::string_view kRefusedInStyleValues[] = {"\\", "/*", "*/"};

// Link schemes that open outside the reader, in the desktop's own programs.
constexpr std::string_view kWebLinkSchemes[] = {"http://", "https://", "mailto:"};

bool isNameCharacter(char c) {
  return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool holdsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool isWordOf(std::string_view words, std::string_view word) {
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t end = std::min(words.find(' ', at), words.size());
    if (words.substr(at, end - at) == word) return true;
    at = end + 1;
  }
  return false;
}

// "?name=number", one or more of them, as the reader's own links are.
bool isReaderParameters(std::string_view link) {
  while (!link.empty()) {
    if (link[0] != '?') return false;
    const std::size_t equals = link.find('=');
    if (equals == std::string_view::npos || equals == 1 ||
        !std::all_of(link.begin() + 1, link.begin() + equals, isAsciiLetter)) {
      return false;
    }
    std::size_t end = equals + 1;
    if (end < link.size() && link[end] == '-') ++end;
    const std::size_t digits = end;
    while (end < link.size() && isDigit(link[end])) ++end;
    if (end == digits) return false;
    link.remove_prefix(end);
  }
  return true;
}

// Every function a value calls is a colour.
bool callsOnlyColours(std::string_view value) {
  for (std::size_t paren = value.find('('); paren != std::string_view::npos;
       paren = value.find('(', paren + 1)) {
    std::size_t begin = paren;
    while (begin > 0 && isNameCharacter(value[begin - 1])) --begin;
    if (!holds(kStyleFunctions, toAsciiLower(value.substr(begin, paren - begin)))) return false;
  }
  return true;
}

// A number with a minus sign of its own ("-5px", "-.5em"), not a hyphen
// inside a word.
bool holdsNegativeNumber(std::string_view value) {
  for (std::size_t minus = value.find('-'); minus != std::string_view::npos;
       minus = value.find('-', minus + 1)) {
    const bool startsToken = minus == 0 || !isNameCharacter(value[minus - 1]);
    const char next = minus + 1 < value.size() ? value[minus + 1] : ' ';
    if (startsToken && (isDigit(next) || next == '.')) return true;
  }
  return false;
}

bool isAllowedDeclaration(const StyleDeclaration& declaration) {
  if (!declaration.wellFormed || !declaration.hasColon) return false;
  if (!holds(kStyleProperties, toAsciiLower(declaration.property))) return false;
  const std::string_view value = declaration.value;
  for (std::string_view refused : kRefusedInStyleValues) {
    if (value.find(refused) != std::string_view::npos) return false;
  }
  return callsOnlyColours(value) && !holdsNegativeNumber(value);
}

}  // namespace

ElementFate elementFate(std::string_view name, MarkupPlace place) {
  if (holds(kDroppedElements, name)) return ElementFate::Drop;
  if ((place == MarkupPlace::Link && holds(kUnwrappedInLinks, name)) ||
      (place == MarkupPlace::MenuEntry && holds(kUnwrappedInMenuEntries, name))) {
    return ElementFate::Unwrap;
  }
  return holds(kShownElements, name) ? ElementFate::Keep : ElementFate::Unwrap;
}

bool isAllowedAttribute(std::string_view element, std::string_view attribute) {
  if (holds(kCommonAttributes, attribute)) return true;
  return std::any_of(std::begin(kElementAttributes), std::end(kElementAttributes),
                     [&](const ElementAttributes& entry) {
                       return entry.element == element && isWordOf(entry.attributes, attribute);
                     });
}

bool isAllowedLink(std::string_view href) {
  if (href.starts_with('?')) return isReaderParameters(href);
  if (holdsControlCharacter(href)) return false;
  return std::any_of(std::begin(kWebLinkSchemes), std::end(kWebLinkSchemes),
                     [&](std::string_view scheme) {
                       return href.size() > scheme.size() &&
                              equalsIgnoringAsciiCase(href.substr(0, scheme.size()), scheme);
                     });
}

bool isAllowedPicture(std::string_view src) {
  if (src.empty() || holdsControlCharacter(src) || src.front() == ' ' || src.back() == ' ' ||
      src.find('\\') != std::string_view::npos || src.starts_with("//")) {
    return false;
  }
  // A scheme ends at the first ":", before any "/", "?" or "#".
  const std::size_t end = src.find_first_of(":/?#");
  return end == std::string_view::npos || src[end] != ':';
}

AllowedStyle allowedStyle(std::string_view style) {
  AllowedStyle allowed;
  std::string kept;
  for (const StyleDeclaration& declaration : styleDeclarations(style)) {
    if (!isAllowedDeclaration(declaration)) {
      allowed.removedProperties.push_back(toAsciiLower(declaration.property));
      continue;
    }
    if (!kept.empty()) kept += ';';
    kept += declaration.text;
  }
  allowed.value = allowed.removedProperties.empty() ? std::string(style) : kept;
  return allowed;
}

std::optional<std::string> allowedAttributeValue(std::string_view element,
                                                 std::string_view attribute, std::string_view value,
                                                 std::vector<std::string>& removedProperties) {
  if (!isAllowedAttribute(element, attribute)) return std::nullopt;
  if (attribute == "href") {
    return isAllowedLink(value) ? std::optional<std::string>(value) : std::nullopt;
  }
  if (attribute == "src") {
    return isAllowedPicture(value) ? std::optional<std::string>(value) : std::nullopt;
  }
  if (attribute != "style") return std::string(value);
  AllowedStyle style = allowedStyle(value);
  removedProperties.insert(removedProperties.end(), style.removedProperties.begin(),
                           style.removedProperties.end());
  if (style.value.empty() && !style.removedProperties.empty()) return std::nullopt;
  return std::move(style.value);
}

}  // namespace zelvaran
