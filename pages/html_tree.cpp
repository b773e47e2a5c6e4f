#include "pages/html_tree.h"

#include <utility>

namespace zelvaran {

HtmlTree::HtmlTree(std::string_view html, GumboTag context) : options_(kGumboDefaultOptions) {
  options_.fragment_context = context;
  // The parser's error list is not read: not kept, it costs nothing.
  options_.max_errors = 0;
  output_ = gumbo_parse_with_options(&options_, html.empty() ? "" : html.data(), html.size());
}

HtmlTree HtmlTree::ofDocument(std::string_view html) { return HtmlTree(html, GUMBO_TAG_LAST); }

HtmlTree HtmlTree::ofCellContent(std::string_view html) { return HtmlTree(html, GUMBO_TAG_TD); }

HtmlTree::HtmlTree(HtmlTree&& other) noexcept
    : options_(other.options_), output_(std::exchange(other.output_, nullptr)) {}

HtmlTree::~HtmlTree() {
  if (output_) gumbo_destroy_output(&options_, output_);
}

bool isElement(const GumboNode& node) {
  return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

bool isHtmlElement(const GumboNode& node, GumboTag tag) {
  return isElement(node) && node.v.element.tag == tag &&
         node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

}  // namespace zelvaran
