#include "pages/plain_text.h"

#include "pages/allowed_markup.h"
#include "pages/html_tree.h"
#include "text/codec.h"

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

// Characters that show nothing of their own but could change what the text
// says where it is pasted: the bidirectional embeddings, overrides and
// isolates, and the C0 and C1 controls. The zero-width non-joiner and joiner
// and the direction marks stay, being part of the words. HTML's white space
// is kept for the parse, or made what the page shows: a line feed stays, a
// tab or form feed is a space, a carriage return goes.
enum class WhiteSpace { ForTheParse, AsShown };

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string withoutControls(std::string_view text, WhiteSpace whiteSpace) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = codec::nextCodePoint(text, at);
    const bool space = c == '\t' || c == '\n' || c == '\f' || c == '\r';
    if (space && whiteSpace == WhiteSpace::ForTheParse) {
      kept += static_cast<char>(c);
    } else if (c == '\t' || c == '\f') {
      kept += ' ';
    } else if (c == '\n' || !isControl(c)) {
      codec::appendUtf8(c, kept);
    }
  }
  return kept;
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
    // References may stand for controls too.
    const std::string text = withoutControls(text_, WhiteSpace::AsShown);
    const std::string_view blanks = " \n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
  }

 private:
  void newLine() { pendingLine_ = true; }

  std::string text_;
  bool pendingLine_ = false;
};

}  // namespace

std::string plainTextOf(std::string_view html) {
  // What the page shows, so no more and no less. The parser would read a
  // control character written in the text as U+FFFD: it goes first.
  const std::string shown = allowedFragment(withoutControls(html, WhiteSpace::ForTheParse));
  const HtmlTree tree = HtmlTree::ofFragment(shown, GUMBO_TAG_TD);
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
