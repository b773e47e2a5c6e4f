#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvaran {

// Bytes [begin, end) of a text.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// A prayer text on one line: each line break written "<br>" (in any case)
// becomes a space. Only a line break the page's parse reads as one: the same
// letters inside a tag, an attribute or raw text stay as they are.
std::string flattenedText(std::string_view text);

// The snippet of a prayer text, lengths counted in characters: it is
// flattened (see flattenedText), then
// - a text of 140 characters or fewer is kept whole;
// - a longer text is cut at the last space within its first 141 characters
//   (a space right after character 140 keeps all 140), and the spaces before
//   the cut are dropped, so the snippet ends at the end of a word;
// - a text whose first 141 characters hold no space is cut after 140;
// and "..." follows a cut text. Only spaces outside tags count as cuts, and a
// text cut without one is never cut inside a tag or an entity, or between a
// letter and its marks.
std::string snippetOf(std::string_view text);

// The same for a text already flattened.
std::string snippetOfFlattened(std::string_view flattened);

// The snippet of a flattened text that shows a match at bytes `match`: the
// head as snippetOfFlattened gives it when the match lies inside it;
// otherwise about 140 characters around the match, cut at a space within 20
// characters of each end where there is one (else, as above, never inside a
// tag, an entity or a letter with its marks), with "..." at each end that
// cuts the text.
std::string snippetAround(std::string_view flattened, TextSpan match);

}  // namespace zelvaran
