#include "pages/plain_text.h"

#include "pages/html_tree.h"

namespace zelvaran {
namespace {

// Elements whose end ends a line of the text.
bool endsLine(const GumboNode& element) {
  switch (element.v.element.tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CENTER:
      return true;
    default:
      return false;
  }
}

class TextCollector {
 public:
  WalkStep enter(const GumboNode& element) {
    switch (element.v.element.tag) {
      case GUMBO_TAG_SCRIPT:
      case GUMBO_TAG_STYLE:
      case GUMBO_TAG_TEMPLATE:
        return WalkStep::Over;
      case GUMBO_TAG_BR:
        newLine();
        return WalkStep::Over;
      default:
        return WalkStep::Into;
    }
  }
  bool leave(const GumboNode& element) {
    if (endsLine(element)) newLine();
    return true;
  }
  bool text(const GumboNode& node) {
    if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE ||
        node.type == GUMBO_NODE_CDATA) {
      const std::string_view piece = node.v.text.text;
      if (!piece.empty() && pendingLine_ && !text_.empty()) text_ += '\n';
      if (!piece.empty()) pendingLine_ = false;
      text_ += piece;
    }
    return true;
  }
  std::string finish() {
    const std::string_view blanks = " \t\r\n";
    const std::size_t first = text_.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text_.substr(first, text_.find_last_not_of(blanks) - first + 1);
  }

 private:
  void newLine() { pendingLine_ = true; }

  std::string text_;
  bool pendingLine_ = false;
};

}  // namespace

std::string plainTextOf(std::string_view html) {
  const HtmlTree tree = HtmlTree::ofFragment(html, GUMBO_TAG_DIV);
  TextCollector collector;
  walkHtmlTree(tree.root(), collector);
  return collector.finish();
}

std::string openingWordsOf(std::string_view html, int maxWords) {
  const std::string text = plainTextOf(html);
  const std::string_view blanks = " \t\r\n";
  std::string words;
  int count = 0;
  std::size_t at = text.find_first_not_of(blanks);
  while (at != std::string::npos) {
    const std::size_t end = std::min(text.find_first_of(blanks, at), text.size());
    if (count == maxWords) return words + " ...";
    if (!words.empty()) words += ' ';
    words.append(text, at, end - at);
    ++count;
    at = text.find_first_not_of(blanks, end);
  }
  return words;
}

}  // namespace zelvaran
