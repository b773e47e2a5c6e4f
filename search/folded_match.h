#pragma once

#include <cstddef>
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

// The first match at or after `from` of a reading (folded text without marks)
// in any reading of the view: each of its marks read as nothing, as an alef,
// or, on a carrier, as an alef in the carrier's place. With wholeWords the
// match must start and end at word boundaries (see SearchQuery).
std::optional<FoldedMatch> findReading(const FoldedView& view, std::string_view reading,
                                       bool wholeWords, std::size_t from = 0);

inline bool holdsReading(const FoldedView& view, std::string_view reading, bool wholeWords) {
  return findReading(view, reading, wholeWords).has_value();
}

// The longest part of a reading without an alef: any text that holds the
// reading holds it as it is, whatever its marks (an alef of the reading may
// come from a mark; nothing else can).
std::string_view literalPart(std::string_view reading);

}  // namespace zelvaran
