// The matcher of folded readings against every reading of a text, spelled
// out one by one.
#include "search/folded_match.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/codec.h"
#include "search/arabic_fold.h"
#include "search/search_query.h"
#include "search/text_index.h"

namespace zelvaran {
namespace {

enum class Edge { Letter, Digit, Other };

// A combining mark counts as a letter, so a word's own vowel signs never look like its end.
Edge edgeClass(char32_t c) {
  if (u_isalpha(static_cast<UChar32>(c)) || codec::isCombiningMark(c)) return Edge::Letter;
  return u_isdigit(static_cast<UChar32>(c)) ? Edge::Digit : Edge::Other;
}

// Tells whether a word boundary lies at byte offset at, the term's start or, with termStart false,
// its end. The characters on both sides are classed, and the boundary holds if either is Other or
// the two differ: x beside 1 is separated, but 12 inside 123 is not, since 2 and 3 are both
// digits.
bool separatedAt(std::string_view text, std::size_t at, std::string_view term, bool termStart) {
  // The start of the string counts as Other, so a term there needs no separator before it.
  const auto before = [&](std::string_view s, std::size_t i) {
    if (i == 0) return Edge::Other;
    std::size_t start = codec::previousCodePointStart(s, i);
    return edgeClass(codec::nextCodePoint(s, start));
  };
  const auto after = [&](std::string_view s, std::size_t i) {
    return i < s.size() ? edgeClass(codec::nextCodePoint(s, i)) : Edge::Other;
  };
  const Edge outside = termStart ? before(text, at) : after(text, at);
  const Edge inside = termStart ? after(term, 0) : before(term, term.size());
  return outside == Edge::Other || inside == Edge::Other || outside != inside;
}

bool someReadingHolds(std::string_view text, const SearchQuery& query) {
  for (const std::string& reading : foldedReadings(text)) {
    for (const std::string& term : query.readings) {
      // Stepping one byte past each hit lets a later one count when an earlier fails the
      // whole-word test: x in "xx x" fails at 0 and 1 and holds at 3.
      for (std::size_t at = reading.find(term); at != std::string::npos;
           at = reading.find(term, at + 1)) {
        if (!query.wholeWords || (separatedAt(reading, at, term, true) &&
                                  separatedAt(reading, at + term.size(), term, false))) {
          return true;
        }
      }
    }
  }
  return false;
}

// Random texts of the letters, marks and edges that matter (carriers, hamza,
// superscript alefs side by side, spaces, punctuation, markup) and random
// terms, whole words or not.
TEST(FoldedMatch, MatchesWhatSomeReadingOfTheTextHolds) {
  const std::vector<std::string> pieces = {"ا", "و", "ى", "ي", "ء", "ٰ",  "ٰ",    "ل", "م",
                                           " ", "َ",  "ـ", "ك", "آ", "،", "<b>", "x"};
  // The fixed seed draws the same texts each run, so a failure repeats.
  std::mt19937 random(7);
  const auto draw = [&](int most) {
    std::string text;
    for (int n = 1 + static_cast<int>(random() % most); n > 0; --n) {
      text += pieces[random() % pieces.size()];
    }
    return text;
  };
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string text = draw(14);
    // Two ways to read each mark would make 32 readings for five marks.
    if (foldWithSourceMap(text).marks.size() > 5) continue;  // every reading spelled out
    const SearchQuery query = SearchQuery::of(draw(4), random() % 2 == 0);
    // A term drawn from marks alone can fold to nothing.
    if (query.empty()) continue;
    const std::string_view fields[] = {text};
    const bool matches = documentMatches(fields, query);
    found += matches;
    ASSERT_EQ(matches, someReadingHolds(text, query))
        << "[" << query.readings[0] << "]" << (query.wholeWords ? " exact" : "") << " in [" << text
        << "]";
  }
  // Without enough matches, both sides answering no every time would pass too.
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace zelvaran
