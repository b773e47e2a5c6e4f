#pragma once

#include <gumbo.h>

#include <string_view>
#include <vector>

namespace zelvaran {

// HTML text parsed by an HTML5 parser into the tree a browser builds from it.
// The nodes point into the text, which must outlive the tree.
class HtmlTree {
 public:
  // A whole page.
  static HtmlTree ofDocument(std::string_view html);
  // The content of a table cell: what a browser builds from html written
  // between a "<td>" and its "</td>".
  static HtmlTree ofCellContent(std::string_view html);

  HtmlTree(HtmlTree&& other) noexcept;
  HtmlTree(const HtmlTree&) = delete;
  HtmlTree& operator=(const HtmlTree&) = delete;
  HtmlTree& operator=(HtmlTree&&) = delete;
  ~HtmlTree();

  // The html element: the page's root, or the parent of a cell's content.
  const GumboNode& root() const { return *output_->root; }

 private:
  HtmlTree(std::string_view html, GumboTag context);

  GumboOptions options_;
  GumboOutput* output_ = nullptr;
};

bool isElement(const GumboNode& node);
// An element of the HTML namespace (not SVG or MathML) with this tag.
bool isHtmlElement(const GumboNode& node, GumboTag tag);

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
