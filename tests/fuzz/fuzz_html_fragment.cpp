// The balancing of catalogue HTML for a table cell. The input is one
// catalogue value; every property that fails aborts, with the values that
// broke it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pages/html_fragment.h"
#include "pages/html_tree.h"
#include "tests/fuzz/fuzz_property.h"

namespace zelvaran {
namespace {

using fuzz::check;

std::vector<const GumboNode*> childElements(const GumboNode& parent) {
  std::vector<const GumboNode*> elements;
  const GumboVector& children = parent.v.element.children;
  for (unsigned int i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (isElement(*child)) elements.push_back(child);
  }
  return elements;
}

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
  return 0;
}
