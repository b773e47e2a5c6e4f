// The balancing of catalogue HTML for a table cell, the allow-list written
// over it, and what is cut and copied of it. The input is one catalogue
// value; every property that fails aborts, with the values that broke it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/allowed_markup.h"
#include "pages/html_fragment.h"
#include "pages/html_tree.h"
#include "pages/inline_style.h"
#include "pages/plain_text.h"
#include "pages/snippet.h"
#include "tests/fuzz/fuzz_property.h"
#include "text/ascii_text.h"
#include "text/codec.h"

namespace zelvaran {
namespace {

using fuzz::check;

std::string textOf(const GumboNode& node) {
  if (!isElement(node)) return node.type == GUMBO_NODE_COMMENT ? "" : node.v.text.text;
  std::string text;
  const GumboVector& children = node.v.element.children;
  for (unsigned int i = 0; i < children.length; ++i) {
    text += textOf(*static_cast<const GumboNode*>(children.data[i]));
  }
  return text;
}

// Independent of the balancing's own rules: html written into a page's cell
// (the reader's doctype) leaves the page's table as written — one row of that
// cell and the one after it — and the paragraph after the table in place.
bool staysInItsCell(const std::string& html) {
  const std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><body>"
      "<table><tr><td class=\"text\">" +
      html + "</td><td class=\"next\">@next@</td></tr></table><p>@after@</p></body></html>";
  const HtmlTree tree = HtmlTree::ofDocument(page);
  const std::vector<const GumboNode*> top = childElements(tree.root());
  if (top.size() != 2 || !isHtmlElement(*top[1], GUMBO_TAG_BODY)) return false;
  const std::vector<const GumboNode*> body = childElements(*top[1]);
  if (body.size() != 2 || !isHtmlElement(*body[0], GUMBO_TAG_TABLE) ||
      !isHtmlElement(*body[1], GUMBO_TAG_P) || textOf(*body[1]) != "@after@") {
    return false;
  }
  const std::vector<const GumboNode*> sections = childElements(*body[0]);
  if (sections.size() != 1) return false;
  const std::vector<const GumboNode*> rows = childElements(*sections[0]);
  if (rows.size() != 1) return false;
  const std::vector<const GumboNode*> cells = childElements(*rows[0]);
  if (cells.size() != 2) return false;
  const GumboAttribute* first = gumbo_get_attribute(&cells[0]->v.element.attributes, "class");
  const GumboAttribute* second = gumbo_get_attribute(&cells[1]->v.element.attributes, "class");
  return first && std::string_view(first->value) == "text" && second &&
         std::string_view(second->value) == "next" && textOf(*cells[1]) == "@next@";
}

// A second, plain notion of balanced text, for the common shapes: text
// without "<" or NUL, "<br>", and phrasing tags with double-quoted attributes
// closed in order. Whatever it accepts must come out unchanged.
bool isSimplyBalanced(std::string_view html) {
  static constexpr std::array<std::string_view, 10> kNames = {
      "b", "i", "u", "em", "strong", "small", "sub", "sup", "font", "span"};
  std::vector<std::string_view> open;
  for (std::size_t at = 0; at < html.size();) {
    if (html[at] == '\0') return false;
    if (html[at] != '<') {
      ++at;
      continue;
    }
    const std::size_t close = html.find('>', at);
    if (close == std::string_view::npos) return false;
    std::string_view tag = html.substr(at + 1, close - at - 1);
    at = close + 1;
    if (tag == "br") continue;
    const bool end = tag.starts_with('/');
    if (end) tag.remove_prefix(1);
    const std::string_view name = tag.substr(0, tag.find(' '));
    bool known = false;
    for (std::string_view k : kNames) known = known || name == k;
    if (!known) return false;
    if (end) {
      if (tag != name || open.empty() || open.back() != name) return false;
      open.pop_back();
      continue;
    }
    // Attributes: ' name="value"', the value without quote, "<" or NUL.
    for (std::string_view rest = tag.substr(name.size()); !rest.empty();) {
      const std::size_t eq = rest.find("=\"");
      if (rest[0] != ' ' || eq == std::string_view::npos || eq < 2) return false;
      for (char c : rest.substr(1, eq - 1)) {
        if (c < 'a' || c > 'z') return false;
      }
      const std::size_t quote = rest.find('"', eq + 2);
      if (quote == std::string_view::npos) return false;
      const std::string_view value = rest.substr(eq + 2, quote - eq - 2);
      if (value.find_first_of(std::string_view("<\0", 2)) != std::string_view::npos) return false;
      rest.remove_prefix(quote + 1);
    }
    open.push_back(name);
  }
  return open.empty();
}

// Whether html, read as a page's cell, holds only what the list keeps at
// place: elements it keeps, attributes it leaves as they are; and, apart from
// the list's own rules, no event handler, id or name, and no style that
// positions, hides or loads.
class AllowedOnly {
 public:
  explicit AllowedOnly(MarkupPlace place) : place_(place) {}

  WalkStep enter(const GumboNode& element) {
    const std::string name = elementName(element);
    if (element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML ||
        elementFate(name, place_) != ElementFate::Keep) {
      return WalkStep::Stop;
    }
    if (!writesOnlyItsAttributes(element.v.element)) return WalkStep::Stop;
    const GumboVector& attributes = element.v.element.attributes;
    for (unsigned int i = 0; i < attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
      const std::string_view attributeName = attribute->name;
      std::vector<std::string> removed;
      const std::optional<std::string> value =
          allowedAttributeValue(name, attributeName, attribute->value, removed);
      if (!value || *value != attribute->value || !removed.empty() ||
          attributeName.starts_with("on") || attributeName == "id" || attributeName == "name") {
        return WalkStep::Stop;
      }
      if (attributeName == "style" && !presentsOnly(attribute->value)) return WalkStep::Stop;
    }
    return WalkStep::Into;
  }
  bool leave(const GumboNode&) { return true; }
  bool text(const GumboNode&) { return true; }

 private:
  // A start tag holds its name and the attributes the parser kept, and
  // nothing else (such as an attribute written twice, which it passes over).
  static bool writesOnlyItsAttributes(const GumboElement& element) {
    const std::string_view tag = viewOf(element.original_tag);
    std::string rest(tag);
    const auto blank = [&](const GumboStringPiece& piece) {
      if (piece.length == 0) return;
      rest.replace(piece.data - tag.data(), piece.length, piece.length, ' ');
    };
    const GumboVector& attributes = element.attributes;
    for (unsigned int i = 0; i < attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
      blank(attribute->original_name);
      blank(attribute->original_value);
    }
    rest.erase(1, tagNameOf(tag, false).size());
    return rest.find_first_not_of(" \t\n\f\r/=<>") == std::string::npos;
  }

  // No declaration positions, hides or loads.
  static bool presentsOnly(std::string_view style) {
    for (const StyleDeclaration& declaration : styleDeclarations(style)) {
      const std::string property = toAsciiLower(declaration.property);
      if (property == "position" || property == "display" || property == "visibility" ||
          toAsciiLower(declaration.value).find("url(") != std::string::npos) {
        return false;
      }
    }
    return true;
  }

  MarkupPlace place_;
};

bool holdsOnlyAllowedMarkup(const std::string& html, MarkupPlace place) {
  const HtmlTree page = HtmlTree::ofPageCell(html);
  if (!page.cell()) return false;
  AllowedOnly check(place);
  return walkHtmlTree(*page.cell(), check);
}

// The targets of the links and pictures a value shows.
class Targets {
 public:
  WalkStep enter(const GumboNode& element) {
    for (const char* name : {"href", "src"}) {
      if (const GumboAttribute* a = gumbo_get_attribute(&element.v.element.attributes, name)) {
        found.push_back(a->value);
      }
    }
    return WalkStep::Into;
  }
  bool leave(const GumboNode&) { return true; }
  bool text(const GumboNode&) { return true; }

  std::vector<std::string> found;
};

std::vector<std::string> shownTargets(const std::string& html) {
  const HtmlTree tree = HtmlTree::ofFragment(allowedFragment(html), GUMBO_TAG_TD);
  Targets targets;
  walkHtmlTree(tree.root(), targets);
  return targets.found;
}

// A cut never shows a link or a picture the whole value does not show.
void checkSnippet(const std::string& input, const std::string& snippet,
                  const std::vector<std::string>& shown) {
  for (const std::string& target : shownTargets(snippet)) {
    check(std::find(shown.begin(), shown.end(), target) != shown.end(),
          "a snippet shows no link or picture of its own", input, snippet);
  }
}

bool holdsControl(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = codec::nextCodePoint(text, at);
    if ((c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069)) {
      return true;
    }
  }
  return false;
}

// The allow-list's properties at one place.
void checkAllowed(const std::string& input, MarkupPlace place, bool parsed) {
  MarkupRemovals removals;
  const std::string output = allowedFragment(input, place, &removals);
  check(isBalancedFragment(output), "the allowed output is balanced", input, output);
  check(staysInItsCell(output), "the allowed output stays in its cell", input, output);
  check(holdsOnlyAllowedMarkup(output, place), "the output holds only what the list keeps", input,
        output);
  check(allowedFragment(output, place) == output, "the allow-list is idempotent", input, output);
  if (parsed && isBalancedFragment(input) && holdsOnlyAllowedMarkup(input, place)) {
    check(output == input, "allowed balanced input comes out unchanged", input, output);
    check(removals.empty(), "nothing is reported of allowed input", input, output);
  }
  if (output != input && parsed) {
    check(!removals.empty() || !isBalancedFragment(input),
          "what the list changes in balanced input is reported", input, output);
  }
}

}  // namespace
}  // namespace zelvaran

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvaran;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string output = balancedFragment(input);
  check(isBalancedFragment(output), "the output is balanced", input, output);
  check(staysInItsCell(output), "the output stays in its cell", input, output);
  check(balancedFragment(output) == output, "balancing is idempotent", input, output);
  if (isPlainBalancedText(input)) {
    check(isBalancedFragment(input), "the quick proof agrees with the parse", input);
  }
  // An input this short holds no more tags than are parsed.
  const bool parsed = size <= 2 * kMostTagsParsed;
  if (parsed && (isBalancedFragment(input) || isSimplyBalanced(input))) {
    check(output == input, "balanced input comes out unchanged", input, output);
  }

  checkAllowed(input, MarkupPlace::Cell, parsed);
  checkAllowed(input, MarkupPlace::MenuEntry, parsed);

  check(!holdsControl(plainTextOf(input)), "copied text holds no control characters", input,
        plainTextOf(input));

  MarkupRemovals removals;
  allowedFragment(input, MarkupPlace::Cell, &removals);
  if (!removals.shownAsText) {
    const std::vector<std::string> shown = shownTargets(input);
    checkSnippet(input, snippetOf(input), shown);
    if (size > 2) checkSnippet(input, snippetAround(input, {size / 2, size / 2 + 1}), shown);
  }
  return 0;
}
