#include "pages/html_fragment.h"

#include <algorithm>

#include "pages/html_text.h"
#include "pages/html_tree.h"
#include "text/ascii_text.h"

namespace zelvaran {
namespace {

constexpr std::string_view kLineBreak = "<br>";
constexpr std::size_t npos = std::string_view::npos;

// Elements whose content the parser reads as raw text, up to their end tag.
bool holdsRawText(const GumboNode& element) {
  if (element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML) return false;
  switch (element.v.element.tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_TITLE:
      return true;
    default:
      return false;
  }
}

// The elements the parser never gives content or an end tag.
bool isVoid(const GumboNode& element) {
  if (element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML) return false;
  switch (element.v.element.tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_MENUITEM:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
      return true;
    default:
      return false;
  }
}

// A void element, or an SVG or MathML one written "<name .../>".
bool closesItself(const GumboNode& element) {
  return isVoid(element) || (element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML &&
                             viewOf(element.v.element.original_tag).ends_with("/>"));
}

// The parser drops a line break right after these start tags.
bool dropsLeadingNewline(const GumboNode& element) {
  return isHtmlElement(element, GUMBO_TAG_PRE) || isHtmlElement(element, GUMBO_TAG_LISTING) ||
         isHtmlElement(element, GUMBO_TAG_TEXTAREA);
}

std::size_t newlineLength(std::string_view text) {
  if (text.starts_with("\r\n")) return 2;
  return !text.empty() && (text[0] == '\n' || text[0] == '\r') ? 1 : 0;
}

// The element's name as its start tag has it, else as the parser knows it.
std::string_view nameOf(const GumboNode& element) {
  const GumboElement& e = element.v.element;
  const std::string_view written = tagNameOf(viewOf(e.original_tag), false);
  if (!written.empty()) return written;
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  return tagNameOf(viewOf(e.original_end_tag), true);
}

// Whether the source of a comment or CDATA node is one whole such section,
// from its start to its end. (The source of the node after a dropped "</>"
// begins with it.)
bool isWholeSection(const GumboNode& node, std::string_view source) {
  if (node.type == GUMBO_NODE_CDATA) {
    return source.size() >= 12 && source.starts_with("<![CDATA[") && source.ends_with("]]>");
  }
  if (source.starts_with("<!--")) {
    // The end must follow the opening "<!--", not share its dashes.
    const std::string_view body = source.substr(4);
    return body == ">" || body == "->" || (body.size() >= 3 && body.ends_with("-->")) ||
           (body.size() >= 4 && body.ends_with("--!>"));
  }
  // A bogus comment: "<!…>", "<?…>" or "</ …>", up to the first ">".
  const bool bogus = source.starts_with("<!") || source.starts_with("<?") ||
                     (source.starts_with("</") && source.size() > 2 && source[2] != '>' &&
                      !isAsciiLetter(source[2]));
  return bogus && source.ends_with(">");
}

// Whether a text node's source holds a "<" that opens markup: a token the
// parser dropped inside the text.
bool hidesMarkup(std::string_view original) {
  for (std::size_t at = original.find('<'); at != npos && at + 1 < original.size();
       at = original.find('<', at + 1)) {
    const char next = original[at + 1];
    if (isAsciiLetter(next) || next == '/' || next == '!' || next == '?') return true;
  }
  return false;
}

// Checks a cell content's tree against the rules in the header, walking the
// source alongside: each node must take up the source right where the one
// before it ended.
class BalanceCheck {
 public:
  explicit BalanceCheck(std::string_view html) : html_(html) {}

  WalkStep enter(const GumboNode& element) {
    const GumboElement& e = element.v.element;
    if ((element.parse_flags & ~GUMBO_INSERTION_IMPLICIT_END_TAG) != 0 ||
        isHtmlElement(element, GUMBO_TAG_PLAINTEXT) || isHtmlElement(element, GUMBO_TAG_NOSCRIPT) ||
        tagNameOf(viewOf(e.original_tag), false).empty() || !take(e.original_tag)) {
      return WalkStep::Stop;
    }
    if (dropsLeadingNewline(element)) at_ += newlineLength(html_.substr(at_));
    return WalkStep::Into;
  }

  bool leave(const GumboNode& element) {
    const GumboElement& e = element.v.element;
    if (closesItself(element)) return e.children.length == 0 && e.original_end_tag.length == 0;
    // The parser marks every SVG and MathML element as closed implicitly.
    const bool implicitEnd = (element.parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) != 0 &&
                             e.tag_namespace == GUMBO_NAMESPACE_HTML;
    if (implicitEnd) return false;
    // The parser keeps no "</form>" that closes a form: it must come next.
    if (isHtmlElement(element, GUMBO_TAG_FORM) && e.original_end_tag.length == 0) {
      return takeFormEndTag();
    }
    return equalsIgnoringAsciiCase(tagNameOf(viewOf(e.original_end_tag), true),
                                   tagNameOf(viewOf(e.original_tag), false)) &&
           take(e.original_end_tag);
  }

  bool text(const GumboNode& node) {
    const std::string_view original = viewOf(node.v.text.original_text);
    if (node.parse_flags != GUMBO_INSERTION_NORMAL || !take(node.v.text.original_text))
      return false;
    switch (node.type) {
      case GUMBO_NODE_COMMENT:
      case GUMBO_NODE_CDATA:
        return isWholeSection(node, original);
      default:
        return holdsRawText(*node.parent) || !hidesMarkup(original);
    }
  }

  bool tookAll() {
    skipDropped();
    return at_ == html_.size();
  }

 private:
  bool take(const GumboStringPiece& piece) {
    skipDropped();
    if (piece.length == 0 || piece.data != html_.data() + at_) return false;
    at_ += piece.length;
    return true;
  }

  bool takeFormEndTag() {
    skipDropped();
    const std::size_t close = html_.find('>', at_);
    if (close == npos) return false;
    const std::string_view tag = html_.substr(at_, close + 1 - at_);
    if (!equalsIgnoringAsciiCase(tagNameOf(tag, true), "form")) return false;
    at_ += tag.size();
    return true;
  }

  // Between nodes the parser drops a NUL, as a browser does, and the CR of a
  // CR LF; neither can open or close anything.
  void skipDropped() {
    while (at_ < html_.size() && (html_[at_] == '\0' || html_.substr(at_).starts_with("\r\n"))) {
      ++at_;
    }
  }

  std::string_view html_;
  std::size_t at_ = 0;
};

// Writes a cell content's tree back: the source's own tags and text where
// they stand, the rest made anew.
class BalancedWriter {
 public:
  explicit BalancedWriter(std::string& out) : out_(out) {}

  WalkStep enter(const GumboNode& element) {
    // Never shown by a browser that runs scripts, or not the catalogue's.
    if (isHtmlElement(element, GUMBO_TAG_NOSCRIPT) ||
        (element.parse_flags & GUMBO_INSERTION_FROM_ISINDEX) != 0) {
      return WalkStep::Over;
    }
    if (isHtmlElement(element, GUMBO_TAG_PLAINTEXT)) {
      const GumboVector& children = element.v.element.children;
      for (unsigned int i = 0; i < children.length; ++i) {
        out_ += escapeHtml(static_cast<const GumboNode*>(children.data[i])->v.text.text);
      }
      return WalkStep::Over;
    }
    const std::string_view written = viewOf(element.v.element.original_tag);
    const std::string_view name = nameOf(element);
    if (!tagNameOf(written, false).empty()) {
      out_ += written;
    } else if (!name.empty()) {
      appendStartTag(element, name);
    }
    // The parser drops it; one of the text's own would be lost.
    if (!name.empty() && dropsLeadingNewline(element)) out_ += '\n';
    return WalkStep::Into;
  }

  bool leave(const GumboNode& element) {
    const std::string_view name = nameOf(element);
    if (closesItself(element) || name.empty()) return true;
    const std::string_view written = viewOf(element.v.element.original_end_tag);
    if (equalsIgnoringAsciiCase(tagNameOf(written, true), name)) {
      out_ += written;
    } else {
      out_ += "</";
      out_ += name;
      out_ += '>';
    }
    return true;
  }

  bool text(const GumboNode& node) {
    const std::string_view original = viewOf(node.v.text.original_text);
    switch (node.type) {
      case GUMBO_NODE_COMMENT:
        if (isWholeSection(node, original)) out_ += original;  // an unclosed one is left out
        break;
      case GUMBO_NODE_CDATA:
        out_ += isWholeSection(node, original) ? original : escapeHtml(node.v.text.text);
        break;
      default:
        // Text that holds no "<" reads the same anywhere; other text is
        // escaped, unless the element reads it raw.
        if (holdsRawText(*node.parent) || original.find('<') == npos) {
          out_ += original;
        } else {
          out_ += escapeHtml(node.v.text.text);
        }
    }
    return true;
  }

 private:
  void appendStartTag(const GumboNode& element, std::string_view name) {
    out_ += '<';
    out_ += name;
    const GumboVector& attributes = element.v.element.attributes;
    for (unsigned int i = 0; i < attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
      out_ += ' ';
      out_ += attribute->name;
      out_ += "=\"";
      out_ += escapeHtml(attribute->value);
      out_ += '"';
    }
    out_ += '>';
  }

  std::string& out_;
};

std::size_t tagsBesidesLineBreaks(std::string_view html) {
  std::size_t count = 0;
  for (std::size_t at = html.find('<'); at != npos; at = html.find('<', at + 1)) {
    if (at + 1 < html.size() && isAsciiLetter(html[at + 1]) &&
        !equalsIgnoringAsciiCase(html.substr(at, kLineBreak.size()), kLineBreak)) {
      ++count;
    }
  }
  return count;
}

std::string rewritten(std::string_view html) {
  const HtmlTree tree = HtmlTree::ofFragment(html, GUMBO_TAG_TD);
  std::string out;
  out.reserve(html.size() + 64);
  BalancedWriter writer(out);
  walkHtmlTree(tree.root(), writer);
  return out;
}

// The last resort: the whole text shown as text.
std::string asPlainText(std::string_view html) { return escapeHtml(html); }

}  // namespace

bool isPlainBalancedText(std::string_view html) {
  for (std::size_t at = html.find('<'); at != npos; at = html.find('<', at + 1)) {
    if (!equalsIgnoringAsciiCase(html.substr(at, kLineBreak.size()), kLineBreak)) return false;
  }
  return true;
}

bool isBalancedFragment(std::string_view html) {
  const HtmlTree page = HtmlTree::ofPageCell(html);
  const GumboNode* cell = page.cell();
  if (!cell) return false;
  BalanceCheck check(page.source());
  return walkHtmlTree(*cell, check) && check.tookAll();
}

std::string balancedFragment(std::string_view html) {
  std::string out;
  appendBalancedFragment(out, html);
  return out;
}

FragmentForm appendBalancedFragment(std::string& out, std::string_view html) {
  if (isPlainBalancedText(html)) {
    out += html;
    return FragmentForm::AsWritten;
  }
  if (tagsBesidesLineBreaks(html) > kMostTagsParsed) {
    out += asPlainText(html);
    return FragmentForm::AsText;
  }
  if (isBalancedFragment(html)) {
    out += html;
    return FragmentForm::AsWritten;
  }
  const std::string written = rewritten(html);
  if (tagsBesidesLineBreaks(written) <= kMostTagsParsed && isBalancedFragment(written)) {
    out += written;
    return FragmentForm::Rewritten;
  }
  out += asPlainText(html);
  return FragmentForm::AsText;
}

}  // namespace zelvaran
