#include "search/match_highlight.h"

#include <algorithm>
#include <vector>

#include "text/ascii_text.h"
#include "search/folded_match.h"

namespace zelvaran {
namespace {

// Where a run of plain text matches the query, in its own bytes, sorted by
// their start.
std::vector<ByteRange> matchesIn(std::string_view text, const SearchQuery& query) {
  std::vector<ByteRange> spans;
  if (text.empty()) return spans;
  const SourceMappedFold folded = foldWithSourceMap(text);
  const FoldedView view{folded.text, folded.marks, 0};
  for (const std::string& reading : query.readings) {
    std::size_t from = 0;
    while (const std::optional<FoldedMatch> match =
               findReading(view, reading, query.wholeWords, from)) {
      const ByteRange range =
          originalRange(text, folded, match->begin, match->end, match->firstMark);
      if (range.end > range.begin) spans.push_back(range);
      from = match->end > match->begin ? match->end : match->begin + 1;
    }
  }
  std::sort(spans.begin(), spans.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
  return spans;
}

// Appends a run of plain text with its matches wrapped.
void appendHighlighted(std::string_view text, const SearchQuery& query, std::string& out) {
  const std::vector<ByteRange> spans = matchesIn(text, query);
  std::size_t done = 0;
  for (std::size_t k = 0; k < spans.size();) {
    ByteRange merged = spans[k];
    for (++k; k < spans.size() && spans[k].begin <= merged.end; ++k) {
      merged.end = std::max(merged.end, spans[k].end);
    }
    out.append(text.substr(done, merged.begin - done));
    out.append(kHighlightOpen);
    out.append(text.substr(merged.begin, merged.end - merged.begin));
    out.append("</font>");
    done = merged.end;
  }
  out.append(text.substr(done));
}

// The length of the markup at html[at] ('<' of a tag or '&' of an entity),
// or 0 when that character is plain text.
std::size_t markupLength(std::string_view html, std::size_t at) {
  if (html[at] == '<') {
    const std::size_t close = html.find('>', at);
    return close == std::string_view::npos ? html.size() - at : close + 1 - at;
  }
  // An entity: "&" and a name or number, up to ";".
  std::size_t k = at + 1;
  while (k < html.size() && k - at <= kLongestEntityName && isEntityNameCharacter(html[k])) ++k;
  return k < html.size() && html[k] == ';' && k > at + 1 ? k + 1 - at : 0;
}

// Hands html to text(offset, run) and markup(offset, piece) in order, until
// text returns false.
template <class Text, class Markup>
void forEachRun(std::string_view html, Text&& text, Markup&& markup) {
  std::size_t textStart = 0;
  for (std::size_t at = 0; at < html.size();) {
    const std::size_t length =
        html[at] == '<' || html[at] == '&' ? markupLength(html, at) : std::size_t{0};
    if (length == 0) {
      ++at;
      continue;
    }
    if (!text(textStart, html.substr(textStart, at - textStart))) return;
    markup(html.substr(at, length));
    at += length;
    textStart = at;
  }
  text(textStart, html.substr(textStart));
}

}  // namespace

std::string highlightMatches(std::string_view html, const SearchQuery& query) {
  if (query.empty()) return std::string(html);
  std::string out;
  out.reserve(html.size() + 64);
  forEachRun(
      html,
      [&](std::size_t, std::string_view run) {
        appendHighlighted(run, query, out);
        return true;
      },
      [&](std::string_view piece) { out.append(piece); });
  return out;
}

std::optional<ByteRange> firstMatch(std::string_view html, const SearchQuery& query) {
  std::optional<ByteRange> first;
  if (query.empty()) return first;
  forEachRun(
      html,
      [&](std::size_t offset, std::string_view run) {
        const std::vector<ByteRange> spans = matchesIn(run, query);
        if (!spans.empty()) first = ByteRange{offset + spans[0].begin, offset + spans[0].end};
        return !first;
      },
      [](std::string_view) {});
  return first;
}

}  // namespace zelvaran
