#include "pages/snippet.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "pages/html_fragment.h"
#include "pages/html_text.h"
#include "pages/html_tree.h"
#include "pages/markup_allow_list.h"
#include "text/ascii_text.h"
#include "text/codec.h"

namespace zelvaran {
namespace {

constexpr std::size_t kSnippetLength = 140;
constexpr std::string_view kLineBreak = "<br>";
// How far from the ideal cut a space may be to cut there instead.
constexpr std::size_t kNearSpace = 20;

// Where a text may be cut, as the page's parse reads it, not a scan for "<"
// and ">" (a ">" inside an attribute value ends nothing): in the text a page
// shows of it, or between whole tags and comments. No cut may leave a piece
// of a tag, of code or raw text, of a drawing or of a token the parser
// dropped to be read as markup of its own.
class CutPlaces {
 public:
  explicit CutPlaces(std::string_view text) : text_(text) {
    if (text.find('<') == std::string_view::npos) {
      shown_.push_back({0, text.size()});
      return;
    }
    const HtmlTree tree = HtmlTree::ofFragment(text, GUMBO_TAG_TD);
    Collector collector(tree.source(), shown_, markup_);
    walkHtmlTree(tree.root(), collector);
    const auto inOrder = [](const TextSpan& a, const TextSpan& b) { return a.begin < b.begin; };
    std::sort(shown_.begin(), shown_.end(), inOrder);
    std::sort(markup_.begin(), markup_.end(), inOrder);
  }

  // The spaces of shown text before byte `end`.
  std::vector<std::size_t> spacesBefore(std::size_t end) const {
    std::vector<std::size_t> spaces;
    for (const TextSpan& span : shown_) {
      for (std::size_t i = span.begin; i < std::min(span.end, end); ++i) {
        if (text_[i] == ' ') spaces.push_back(i);
      }
    }
    return spaces;
  }

  // A cut at `at` moved back so that it leaves no markup or entity open and
  // no letter without its marks.
  std::size_t safeCut(std::size_t at) const {
    at = outsideMarkup(at);
    const std::size_t amp = text_.rfind('&', at == 0 ? 0 : at - 1);
    if (amp != std::string_view::npos && amp < at && isShown(amp)) {
      const std::string_view name = text_.substr(amp + 1, at - amp - 1);
      const bool inName = std::all_of(name.begin(), name.end(), isEntityNameCharacter);
      if (inName && name.size() <= kLongestEntityName) at = amp;
    }
    while (at > 0 && at < text_.size()) {
      std::size_t next = at;
      if (!codec::isCombiningMark(codec::nextCodePoint(text_, next))) break;
      at = codec::previousCodePointStart(text_, at);
    }
    return at;
  }

 private:
  // The text nodes a page shows (none inside an element the allow-list drops:
  // code, raw text, drawings; none after a token the parser dropped inside
  // the text) and the whole pieces of markup: tags, comments, and dropped
  // elements with all they hold.
  class Collector {
   public:
    Collector(std::string_view source, std::vector<TextSpan>& shown, std::vector<TextSpan>& markup)
        : source_(source), shown_(shown), markup_(markup) {}

    WalkStep enter(const GumboNode& element) {
      const GumboElement& e = element.v.element;
      const bool dropped =
          e.tag_namespace != GUMBO_NAMESPACE_HTML ||
          elementFate(elementName(element), MarkupPlace::Cell) == ElementFate::Drop;
      if (dropped) {
        if (const char* end = sourceEnd(element); end && e.original_tag.length > 0) {
          add(markup_, e.original_tag.data, end);
        }
        return WalkStep::Over;
      }
      addPiece(e.original_tag);
      return WalkStep::Into;
    }
    bool leave(const GumboNode& element) {
      addPiece(element.v.element.original_end_tag);
      return true;
    }
    bool text(const GumboNode& node) {
      const std::string_view original = viewOf(node.v.text.original_text);
      if (node.type == GUMBO_NODE_COMMENT) {
        addPiece(node.v.text.original_text);
      } else if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE) {
        add(shown_, original.data(), original.data() + lengthBeforeDroppedMarkup(original));
      }
      return true;
    }

   private:
    // How much of a text node's source comes before a "<" that opens markup,
    // which the parser dropped inside the text.
    static std::size_t lengthBeforeDroppedMarkup(std::string_view original) {
      for (std::size_t at = original.find('<'); at != std::string_view::npos;
           at = original.find('<', at + 1)) {
        const char next = at + 1 < original.size() ? original[at + 1] : ' ';
        if (isAsciiLetter(next) || next == '/' || next == '!' || next == '?') return at;
      }
      return original.size();
    }

    void addPiece(const GumboStringPiece& piece) {
      if (piece.length > 0) add(markup_, piece.data, piece.data + piece.length);
    }
    void add(std::vector<TextSpan>& spans, const char* begin, const char* end) {
      spans.push_back({static_cast<std::size_t>(begin - source_.data()),
                       static_cast<std::size_t>(end - source_.data())});
    }

    std::string_view source_;
    std::vector<TextSpan>& shown_;
    std::vector<TextSpan>& markup_;
  };

  bool isShown(std::size_t at) const {
    return std::any_of(shown_.begin(), shown_.end(),
                       [&](const TextSpan& span) { return span.begin <= at && at < span.end; });
  }

  // `at` when it lies in shown text or at its edge; otherwise the last place
  // before it where whole pieces of markup, one after another, reach from
  // the text before.
  std::size_t outsideMarkup(std::size_t at) const {
    if (at >= text_.size()) return at;  // nothing is cut
    std::size_t cut = 0;
    for (const TextSpan& span : shown_) {
      if (span.begin > at) break;
      if (at <= span.end) return at;
      cut = span.end;
    }
    for (const TextSpan& piece : markup_) {
      if (piece.begin < cut) continue;
      if (piece.begin != cut || piece.end > at) break;
      cut = piece.end;
    }
    return cut;
  }

  std::string_view text_;
  std::vector<TextSpan> shown_;   // in the order of the text
  std::vector<TextSpan> markup_;  // in the order of the text
};

// Where the line breaks written "<br>" stand: br elements of the parse
// whose whole start tag is those four letters.
class LineBreaks {
 public:
  explicit LineBreaks(std::string_view source) : source_(source) {}

  WalkStep enter(const GumboNode& element) {
    const std::string_view tag = viewOf(element.v.element.original_tag);
    if (isHtmlElement(element, GUMBO_TAG_BR) && equalsIgnoringAsciiCase(tag, kLineBreak)) {
      at.push_back(static_cast<std::size_t>(tag.data() - source_.data()));
    }
    return WalkStep::Into;
  }
  bool leave(const GumboNode&) { return true; }
  bool text(const GumboNode&) { return true; }

  std::vector<std::size_t> at;

 private:
  std::string_view source_;
};

// How many bytes of a prayer text, line breaks already turned into spaces,
// its snippet keeps (see snippetOf).
std::size_t snippetLength(std::string_view text, const CutPlaces& cuts) {
  // Lengths count characters; the result is a byte length of the text.
  const std::size_t limit = codec::byteOffsetOfCodePoint(text, kSnippetLength);
  if (limit == text.size()) return text.size();
  const std::size_t oneMore = codec::byteOffsetOfCodePoint(text, kSnippetLength + 1);
  // The last space of shown text within the first 141 characters.
  const std::vector<std::size_t> spaces = cuts.spacesBefore(oneMore);
  if (spaces.empty()) return cuts.safeCut(limit);
  std::size_t cut = spaces.back();
  while (cut > 0 && text[cut - 1] == ' ') --cut;
  return cut;
}

// The space of spaces (sorted) nearest to `at` within [low, high), if any.
std::optional<std::size_t> nearestSpace(const std::vector<std::size_t>& spaces, std::size_t at,
                                        std::size_t low, std::size_t high) {
  std::optional<std::size_t> best;
  for (auto it = std::lower_bound(spaces.begin(), spaces.end(), low);
       it != spaces.end() && *it < high; ++it) {
    const std::size_t distance = *it > at ? *it - at : at - *it;
    if (!best || distance < (*best > at ? *best - at : at - *best)) best = *it;
  }
  return best;
}

}  // namespace

std::string flattenedText(std::string_view text) {
  if (isPlainBalancedText(text)) return replaceAllIgnoringCase(text, kLineBreak, " ");
  // Line breaks as the parse has them, in the order of the text.
  const HtmlTree tree = HtmlTree::ofFragment(text, GUMBO_TAG_TD);
  LineBreaks breaks(tree.source());
  walkHtmlTree(tree.root(), breaks);
  std::sort(breaks.at.begin(), breaks.at.end());
  std::string flat;
  flat.reserve(text.size());
  std::size_t from = 0;
  for (const std::size_t at : breaks.at) {
    flat.append(text.substr(from, at - from));
    flat += ' ';
    from = at + kLineBreak.size();
  }
  flat.append(text.substr(from));
  return flat;
}

std::string snippetOf(std::string_view text) { return snippetOfFlattened(flattenedText(text)); }

std::string snippetOfFlattened(std::string_view full) {
  const std::size_t keep = snippetLength(full, CutPlaces(full));
  std::string snippet(full.substr(0, keep));
  // The whole text is kept exactly when it is not cut.
  if (keep < full.size()) snippet += "...";
  return snippet;
}

std::string snippetAround(std::string_view text, TextSpan match) {
  const CutPlaces cuts(text);
  if (match.end > text.size() || match.begin >= match.end ||
      match.end <= snippetLength(text, cuts)) {
    return snippetOfFlattened(text);
  }
  const auto charsIn = [&](std::size_t from, std::size_t to) {
    return codec::codePointCount(text.substr(from, to - from));
  };
  const auto byteAt = [&](std::size_t character) {
    return codec::byteOffsetOfCodePoint(text, character);
  };
  const std::size_t total = charsIn(0, text.size());
  const std::size_t matchFirst = charsIn(0, match.begin);
  const std::size_t matchChars = charsIn(match.begin, match.end);
  // The match in the middle of the window, or as far towards the middle as
  // the end of the text allows.
  const std::size_t context = matchChars < kSnippetLength ? (kSnippetLength - matchChars) / 2 : 0;
  std::size_t first = matchFirst > context ? matchFirst - context : 0;
  if (total > kSnippetLength) first = std::min(first, total - kSnippetLength);
  const std::vector<std::size_t> spaces = cuts.spacesBefore(text.size());

  std::size_t begin = byteAt(first);
  const std::size_t low = byteAt(first > kNearSpace ? first - kNearSpace : 0);
  if (const auto space =
          nearestSpace(spaces, begin, low, std::min(match.begin, byteAt(first + kNearSpace)))) {
    begin = *space;
    while (begin < match.begin && text[begin] == ' ') ++begin;
  } else {
    begin = cuts.safeCut(begin);
  }

  const std::size_t last = charsIn(0, begin) + kSnippetLength;
  std::size_t end = std::max(byteAt(last), match.end);
  if (end < text.size()) {
    const std::size_t from = std::max(match.end, byteAt(last > kNearSpace ? last - kNearSpace : 0));
    if (const auto space = nearestSpace(spaces, end, from, byteAt(last + kNearSpace) + 1)) {
      end = *space;
      while (end > match.end && text[end - 1] == ' ') --end;
    } else {
      end = std::max(cuts.safeCut(end), match.end);
    }
  }
  std::string snippet = begin > 0 ? "..." : "";
  snippet.append(text.substr(begin, end - begin));
  if (end < text.size()) snippet += "...";
  return snippet;
}

}  // namespace zelvaran
