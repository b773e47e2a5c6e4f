#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "search/arabic_fold.h"

namespace zelvaran {

// A folded text with the superscript alefs it leaves out, in text order; the
// marks' offsets count from `base` (a document of a corpus keeps the offsets
// of the whole corpus).
struct FoldedView {
  std::string_view text;
  std::span<const AlefMark> marks;
  std::size_t base = 0;
};

// A match of a reading in a folded view: bytes [begin, end) of view.text,
// starting with the alef of view.marks[*firstMark] when that is given (then
// begin is where the mark stands, and the match may be that alef alone).
struct FoldedMatch {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::optional<std::size_t> firstMark;
};

// Finds a reading (folded text without marks) in any reading of a view: each
// of its marks read as nothing, as an alef, or, on a carrier, as an alef in
// the carrier's place. With wholeWords a match must start and end at word
// boundaries (see SearchQuery). Made once for many views.
class ReadingMatcher {
 public:
  // The first place in [begin, end) where the reading stands as it is, or
  // nullptr: a search tuned to a corpus, or memmem by default.
  using LiteralSearch = std::function<const char*(const char* begin, const char* end)>;

  // reading (and whatever literal refers to) must outlive the matcher.
  ReadingMatcher(std::string_view reading, bool wholeWords, LiteralSearch literal = nullptr);

  // The first match at or after byte `from` of view.text.
  std::optional<FoldedMatch> find(const FoldedView& view, std::size_t from = 0) const;
  bool holds(const FoldedView& view) const { return find(view).has_value(); }

  enum class CharClass : std::uint8_t { Letter, Digit, Other };

 private:
  std::string_view reading_;
  bool wholeWords_;
  bool hasAlef_;
  CharClass first_;
  CharClass last_;
  LiteralSearch literal_;
};

inline std::optional<FoldedMatch> findReading(const FoldedView& view, std::string_view reading,
                                              bool wholeWords, std::size_t from = 0) {
  return ReadingMatcher(reading, wholeWords).find(view, from);
}

inline bool holdsReading(const FoldedView& view, std::string_view reading, bool wholeWords) {
  return ReadingMatcher(reading, wholeWords).holds(view);
}

// The longest part of a reading without an alef: any text that holds the
// reading holds it as it is, whatever its marks (an alef of the reading may
// come from a mark; nothing else can).
std::string_view literalPart(std::string_view reading);

}  // namespace zelvaran
