#include "pages/snippet.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "text/ascii_text.h"
#include "text/codec.h"
#include "pages/html_text.h"

namespace zelvaran {
namespace {

constexpr std::size_t kSnippetLength = 140;
// How far from the ideal cut a space may be to cut there instead.
constexpr std::size_t kNearSpace = 20;

// A cut at `at` moved back so that it leaves no tag or entity open and no
// letter without its marks.
std::size_t safeCut(std::string_view text, std::size_t at) {
  const std::size_t open = text.rfind('<', at == 0 ? 0 : at - 1);
  if (open != std::string_view::npos && open < at && text.find('>', open) >= at) at = open;
  const std::size_t amp = text.rfind('&', at == 0 ? 0 : at - 1);
  if (amp != std::string_view::npos && amp < at) {
    const std::string_view name = text.substr(amp + 1, at - amp - 1);
    const bool inName = std::all_of(name.begin(), name.end(), isEntityNameCharacter);
    if (inName && name.size() <= kLongestEntityName) at = amp;
  }
  while (at > 0 && at < text.size()) {
    std::size_t next = at;
    if (!codec::isCombiningMark(codec::nextCodePoint(text, next))) break;
    at = codec::previousCodePointStart(text, at);
  }
  return at;
}

// The spaces of a text that are not inside a tag, up to byte `end`.
std::vector<std::size_t> spacesOutsideTags(std::string_view text, std::size_t end) {
  std::vector<std::size_t> spaces;
  bool inTag = false;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '<') {
      inTag = true;
    } else if (text[i] == '>') {
      inTag = false;
    } else if (text[i] == ' ' && !inTag) {
      spaces.push_back(i);
    }
  }
  return spaces;
}

// How many bytes of a prayer text, line breaks already turned into spaces,
// its snippet keeps (see snippetOf).
std::size_t snippetLength(std::string_view text) {
  // Lengths count characters; the result is a byte length of the text.
  const std::size_t limit = codec::byteOffsetOfCodePoint(text, kSnippetLength);
  if (limit == text.size()) return text.size();
  const std::size_t oneMore = codec::byteOffsetOfCodePoint(text, kSnippetLength + 1);
  // The last space within the first 141 characters that is not inside a tag.
  const std::vector<std::size_t> spaces = spacesOutsideTags(text, oneMore);
  if (spaces.empty()) return safeCut(text, limit);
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

std::string snippetOf(std::string_view text) {
  return snippetOfFlattened(replaceAllIgnoringCase(text, "<br>", " "));
}

std::string snippetOfFlattened(std::string_view full) {
  const std::size_t keep = snippetLength(full);
  std::string snippet(full.substr(0, keep));
  // The whole text is kept exactly when it is not cut.
  if (keep < full.size()) snippet += "...";
  return snippet;
}

std::string snippetAround(std::string_view text, TextSpan match) {
  if (match.end > text.size() || match.begin >= match.end || match.end <= snippetLength(text)) {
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
  const std::vector<std::size_t> spaces = spacesOutsideTags(text, text.size());

  std::size_t begin = byteAt(first);
  const std::size_t low = byteAt(first > kNearSpace ? first - kNearSpace : 0);
  if (const auto space =
          nearestSpace(spaces, begin, low, std::min(match.begin, byteAt(first + kNearSpace)))) {
    begin = *space;
    while (begin < match.begin && text[begin] == ' ') ++begin;
  } else {
    begin = safeCut(text, begin);
  }

  const std::size_t last = charsIn(0, begin) + kSnippetLength;
  std::size_t end = std::max(byteAt(last), match.end);
  if (end < text.size()) {
    const std::size_t from = std::max(match.end, byteAt(last > kNearSpace ? last - kNearSpace : 0));
    if (const auto space = nearestSpace(spaces, end, from, byteAt(last + kNearSpace) + 1)) {
      end = *space;
      while (end > match.end && text[end - 1] == ' ') --end;
    } else {
      end = std::max(safeCut(text, end), match.end);
    }
  }
  std::string snippet = begin > 0 ? "..." : "";
  snippet.append(text.substr(begin, end - begin));
  if (end < text.size()) snippet += "...";
  return snippet;
}

}  // namespace zelvaran
