#include "search/match_highlight.h"

#include <algorithm>

#include "text/ascii_text.h"
#include "search/arabic_fold.h"

namespace zelvaran {
namespace {

// Where text matches a term, in the text's own bytes, for one reading of the
// superscript alef.
void collectMatches(std::string_view text, SuperscriptAlef reading,
                    const std::vector<std::string>& terms, std::vector<ByteRange>& spans) {
  const SourceMappedFold folded = foldWithSourceMap(text, reading);
  const std::string_view haystack = folded.text;
  for (const std::string& term : terms) {
    if (term.empty()) continue;
    for (std::size_t at = haystack.find(term); at != std::string_view::npos;
         at = haystack.find(term, at + term.size())) {
      const ByteRange range = originalRange(text, folded, at, at + term.size());
      if (range.end > range.begin) spans.push_back(range);
    }
  }
}

// Appends a run of plain text with its matches wrapped.
void appendHighlighted(std::string_view text, const std::vector<std::string>& terms,
                       std::string& out) {
  std::vector<ByteRange> spans;
  collectMatches(text, SuperscriptAlef::AsAlef, terms, spans);
  if (holdsSuperscriptAlef(text)) {
    collectMatches(text, SuperscriptAlef::Dropped, terms, spans);
  }
  std::sort(spans.begin(), spans.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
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

}  // namespace

std::string highlightMatches(std::string_view html, const std::vector<std::string>& foldedTerms) {
  if (std::none_of(foldedTerms.begin(), foldedTerms.end(),
                   [](const std::string& t) { return !t.empty(); })) {
    return std::string(html);
  }
  std::string out;
  out.reserve(html.size() + 64);
  std::size_t textStart = 0;
  for (std::size_t at = 0; at < html.size();) {
    const std::size_t markup =
        html[at] == '<' || html[at] == '&' ? markupLength(html, at) : std::size_t{0};
    if (markup == 0) {
      ++at;
      continue;
    }
    appendHighlighted(html.substr(textStart, at - textStart), foldedTerms, out);
    out.append(html.substr(at, markup));
    at += markup;
    textStart = at;
  }
  appendHighlighted(html.substr(textStart), foldedTerms, out);
  return out;
}

}  // namespace zelvaran
