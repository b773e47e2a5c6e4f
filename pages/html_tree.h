#pragma once

#include <gumbo.h>

#include <string>
#include <string_view>
#include <vector>

namespace zelvaran {

// The doctype of the reader's pages (see page_template.cpp): a browser reads
// them in quirks mode.
inline constexpr std::string_view kPageDoctype =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">";

// HTML text parsed by an HTML5 parser into the tree a browser builds from it.
// The nodes point into the text, which must outlive the tree.
class HtmlTree {
 public:
  // A whole page.
  static HtmlTree ofDocument(std::string_view html);
  // The content of an element with this tag, as its innerHTML is parsed: all
  // of the text stays inside.
  static HtmlTree ofFragment(std::string_view html, GumboTag context);
  // html in a cell of a page's table, parsed with the page: a page of the
  // reader's doctype that opens a table, a row and a cell and then holds html
  // to its end.
  static HtmlTree ofPageCell(std::string_view html);

  HtmlTree(const HtmlTree&) = delete;
  HtmlTree& operator=(const HtmlTree&) = delete;
  ~HtmlTree();

  // The html element: the page's root, or the parent of a fragment.
  const GumboNode& root() const { return *output_->root; }

  // For ofPageCell: the cell, when the page is still the one table with one
  // row of that one cell, and the cell ends where the text ends; otherwise
  // null (html reached out of the cell).
  const GumboNode* cell() const;

  // The text the nodes point into: html, wherever it stands in the parse.
  std::string_view source() const { return source_; }

 private:
  HtmlTree(std::string text, std::size_t prefix, GumboTag context);

  const std::string text_;
  std::string_view source_;
  GumboOptions options_;
  GumboOutput* output_ = nullptr;
};

bool isElement(const GumboNode& node);
// An element of the HTML namespace (not SVG or MathML) with this tag.
bool isHtmlElement(const GumboNode& node, GumboTag tag);

// The elements among a node's children, in order.
std::vector<const GumboNode*> childElements(const GumboNode& parent);

// The text a piece of the parse points at.
std::string_view viewOf(const GumboStringPiece& piece);

// The name in the text of a start tag ("<name …>") or an end tag ("</name …>"),
// as written; empty when the text is not such a tag.
std::string_view tagNameOf(std::string_view tag, bool endTag);

// Where the source of a node ends: its end tag, else the end of its last
// descendant, else its start tag. Null for an element the parser made
// without a tag of the source.
const char* sourceEnd(const GumboNode& node);

// An element's name in lower case, as the parser knows it or, for an element
// it does not know, as its start tag writes it.
std::string elementName(const GumboNode& element);

// What a tree walk does after entering an element.
enum class WalkStep { Into, Over, Stop };

// Visits the nodes below root in document order: visitor.enter(element)
// returns a WalkStep (Over passes the element by, its leave included),
// visitor.leave(element) and visitor.text(node) (text, comment, CDATA) return
// false to stop. Returns false when the visitor stopped. No recursion: markup
// can nest as deep as it is long.
template <typename Visitor>
bool walkHtmlTree(const GumboNode& root, Visitor& visitor) {
  struct Frame {
    const GumboNode* element;
    unsigned int next;
  };
  std::vector<Frame> stack{{&root, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const GumboVector& children = frame.element->v.element.children;
    if (frame.next == children.length) {
      const GumboNode* finished = frame.element;
      stack.pop_back();
      if (!stack.empty() && !visitor.leave(*finished)) return false;
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
    if (!isElement(*child)) {
      if (!visitor.text(*child)) return false;
      continue;
    }
    const WalkStep step = visitor.enter(*child);
    if (step == WalkStep::Stop) return false;
    if (step == WalkStep::Into) stack.push_back({child, 0});
  }
  return true;
}

}  // namespace zelvaran
