#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvaran {

// What a search looks for: the folded readings of the term (see
// foldedReadings), each trimmed of spaces, and whether they must be whole
// words. A text matches when any reading occurs in any reading of the text.
//
// Whole words (the "exact" box): a reading matches where it starts and ends at
// a word boundary: the start or end of the text, a space, punctuation, markup
// or any other character that is neither letter nor digit, or the change
// between letters and digits (a verse number written against its last word).
// The letters of a word include its marks, so a match never stops inside a
// word. The spaces inside a term match any run of spaces, as folding makes
// every run one space.
struct SearchQuery {
  std::vector<std::string> readings;
  bool wholeWords = false;

  // The query of the search box's text.
  static SearchQuery of(std::string_view searchText, bool exact);

  bool empty() const { return readings.empty(); }
};

}  // namespace zelvaran
