/*
 * Finds a reading in folded text whose left-out alefs are kept aside as marks. ReadingMatcher
 * works out once whether the reading holds an alef and the classes of its edge characters, and
 * each find hands these to a short-lived Matcher over one view. Without marks, or without an alef
 * in the reading, the search is over plain bytes; otherwise places are tried in text order, each
 * by backtracking. Both ways apply the same word boundary test.
 */
#include "search/folded_match.h"

#include <string.h>  // memmem
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "text/codec.h"

namespace zelvaran {
namespace {

constexpr std::string_view kAlef = "\u0627";

using CharClass = ReadingMatcher::CharClass;

CharClass classOf(char32_t c) {
  if (c < 0x80) {
    // Setting bit 0x20 brings capitals onto small letters: 'A' 0x41 becomes 0x61, while '@' 0x40
    // becomes 0x60 and stays outside the range.
    const char32_t lower = c | 0x20;
    if (lower >= U'a' && lower <= U'z') return CharClass::Letter;
    if (c >= U'0' && c <= U'9') return CharClass::Digit;
    return CharClass::Other;
  }
  const auto category = U_GET_GC_MASK(static_cast<UChar32>(c));
  // A mark belongs to its letter.
  if ((category & (U_GC_L_MASK | U_GC_M_MASK)) != 0) return CharClass::Letter;
  if ((category & U_GC_N_MASK) != 0) return CharClass::Digit;
  return CharClass::Other;
}

CharClass classBefore(std::string_view text, std::size_t at) {
  // The edge of the text counts as Other, so a match that begins at byte 0 passes the word test.
  if (at == 0) return CharClass::Other;
  std::size_t start = codec::previousCodePointStart(text, at);
  return classOf(codec::nextCodePoint(text, start));
}

CharClass classAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return CharClass::Other;
  return classOf(codec::nextCodePoint(text, at));
}

// Whether a word ends between a character outside a match and the match's
// own first or last one.
bool separated(CharClass outside, CharClass inside) {
  // A letter beside a digit is a boundary, two letters or two digits are not. A match whose own
  // edge is Other needs no boundary there.
  return outside == CharClass::Other || inside == CharClass::Other || outside != inside;
}

// The bytes of the well-formed UTF-8 character that starts with lead.
std::size_t charLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

const char* findBytes(std::string_view text, std::size_t from, std::string_view bytes) {
  // from must not pass text.size(), or the unsigned length wraps.
  return static_cast<const char*>(
      memmem(text.data() + from, text.size() - from, bytes.data(), bytes.size()));
}

// The search of one reading in one view.
class Matcher {
 public:
  struct Reading {
    std::string_view text;
    bool wholeWords;
    CharClass first;
    CharClass last;
    const ReadingMatcher::LiteralSearch& literal;
  };

  Matcher(const FoldedView& view, const Reading& reading)
      : view_(view),
        text_(view.text),
        reading_(reading.text),
        wholeWords_(reading.wholeWords),
        first_(reading.first),
        last_(reading.last),
        literalSearch_(reading.literal) {}

  std::optional<FoldedMatch> find(std::size_t from, bool hasAlef) const {
    while (from < text_.size() && (static_cast<unsigned char>(text_[from]) & 0xC0) == 0x80) ++from;
    // Marks matter only to a reading with an alef.
    if (view_.marks.empty() || !hasAlef) return literal(from);
    const std::string_view firstChar = reading_.substr(0, charLength(reading_[0]));
    const bool startsWithAlef = firstChar == kAlef;
    // With base 100 and from 5, the first mark that can matter is the first one at 105 or later.
    std::size_t k = static_cast<std::size_t>(
        std::lower_bound(view_.marks.begin(), view_.marks.end(), view_.base + from,
                         [](const AlefMark& mark, std::size_t at) { return mark.at < at; }) -
        view_.marks.begin());
    // p may equal the size of the text, because a mark after the last character can be an alef
    // that is the whole match.
    for (std::size_t p = from; p <= text_.size();) {
      // A first character other than alef must stand in the text itself, so the search can jump to
      // it. An alef may come from a mark, so each character start is tried.
      if (!startsWithAlef) {
        const char* hit = findBytes(text_, p, firstChar);
        if (hit == nullptr) return std::nullopt;
        p = static_cast<std::size_t>(hit - text_.data());
      }
      while (k < view_.marks.size() && gap(k) < p) ++k;
      FoldedMatch match;
      if (matchAt(p, k, match)) return match;
      if (p == text_.size()) break;
      p += charLength(text_[p]);
    }
    return std::nullopt;
  }

 private:
  std::size_t gap(std::size_t k) const { return view_.marks[k].at - view_.base; }
  bool alefAt(std::size_t j) const { return reading_.compare(j, kAlef.size(), kAlef) == 0; }
  bool startsWord(std::size_t at) const {
    return !wholeWords_ || separated(classBefore(text_, at), first_);
  }
  bool endsWord(std::size_t at) const {
    return !wholeWords_ || separated(classAt(text_, at), last_);
  }

  // The reading as it stands in the text (every mark read as nothing).
  std::optional<FoldedMatch> literal(std::size_t from) const {
    for (std::size_t at = from; at + reading_.size() <= text_.size();) {
      const char* hit = literalSearch_
                            ? literalSearch_(text_.data() + at, text_.data() + text_.size())
                            : findBytes(text_, at, reading_);
      if (hit == nullptr) break;
      const auto begin = static_cast<std::size_t>(hit - text_.data());
      const std::size_t end = begin + reading_.size();
      if (startsWord(begin) && endsWord(end)) return FoldedMatch{begin, end, std::nullopt};
      // One byte on may fall inside a character, but a well-formed reading starts with a lead byte
      // and cannot match there.
      at = begin + 1;
    }
    return std::nullopt;
  }

  // A match that starts at text byte begin, with the marks from k on still
  // unread. Depth first over the ways an alef of the reading is found: a mark
  // read as alef, a carrier and its mark read as one alef, or the text's own
  // letter; backtracking only ever happens at an alef of the reading.
  bool matchAt(std::size_t begin, std::size_t k, FoldedMatch& match) const {
    if (!startsWord(begin)) return false;
    struct Choice {
      std::size_t i, j, k;
      int option;
    };
    std::vector<Choice> choices;
    std::optional<std::size_t> firstMark;
    const std::size_t markCount = view_.marks.size();
    std::size_t i = begin;
    std::size_t j = 0;
    int option = 0;
    for (;;) {
      if (j == reading_.size()) {
        // A full reading that ends inside a word is not yet a failure: control drops to the last
        // choice, where another way to read an alef may end elsewhere.
        if (endsWord(i)) {
          match = {begin, i, firstMark};
          return true;
        }
      } else {
        bool moved = false;
        for (; !moved && option < 3; ++option) {
          // Here j and k move on but i stays, as the mark takes up no byte of the text.
          if (option == 0 && alefAt(j) && k < markCount && gap(k) == i) {
            choices.push_back({i, j, k, 1});
            if (j == 0) firstMark = k;
            j += kAlef.size();
            ++k;
            moved = true;
          } else if (option == 1 && alefAt(j) && i + 2 <= text_.size() &&
                     charLength(text_[i]) == 2) {
            // Marks at or before the carrier are passed over. With i at 0 and a mark at 2 that is
            // on a carrier, the two bytes and the mark use up one alef, and i becomes 2.
            std::size_t carried = k;
            while (carried < markCount && gap(carried) <= i) ++carried;
            if (carried < markCount && gap(carried) == i + 2 && view_.marks[carried].onCarrier) {
              choices.push_back({i, j, k, 2});
              i += 2;
              j += kAlef.size();
              k = carried + 1;
              moved = true;
            }
          } else if (option == 2 && i < text_.size()) {
            const std::size_t length = charLength(text_[i]);
            // This last option pushes no choice, since nothing is left to try at this place.
            if (reading_.compare(j, length, text_.substr(i, length)) == 0) {
              while (k < markCount && gap(k) <= i) ++k;  // read as nothing
              i += length;
              j += length;
              moved = true;
            }
          }
        }
        if (moved) {
          option = 0;
          continue;
        }
      }
      if (choices.empty()) return false;
      const Choice back = choices.back();
      choices.pop_back();
      i = back.i;
      j = back.j;
      k = back.k;
      option = back.option;
      // Back at the first alef, the mark it was read from no longer begins the match.
      if (j == 0) firstMark.reset();
    }
  }

  const FoldedView& view_;
  std::string_view text_;
  std::string_view reading_;
  bool wholeWords_;
  CharClass first_;
  CharClass last_;
  const ReadingMatcher::LiteralSearch& literalSearch_;
};

}  // namespace

ReadingMatcher::ReadingMatcher(std::string_view reading, bool wholeWords, LiteralSearch literal)
    : reading_(reading),
      wholeWords_(wholeWords),
      hasAlef_(reading.find(kAlef) != std::string_view::npos),
      first_(classAt(reading, 0)),
      last_(classBefore(reading, reading.size())),
      literal_(std::move(literal)) {}

std::optional<FoldedMatch> ReadingMatcher::find(const FoldedView& view, std::size_t from) const {
  // An empty reading has no first character for Matcher to look at.
  if (reading_.empty() || from > view.text.size()) return std::nullopt;
  const Matcher::Reading reading{reading_, wholeWords_, first_, last_, literal_};
  return Matcher(view, reading).find(from, hasAlef_);
}

std::string_view literalPart(std::string_view reading) {
  std::string_view longest;
  std::size_t at = 0;
  while (at <= reading.size()) {
    // For "ab", alef, "cde" the parts are bytes 0 to 2 and 4 to 7, and "cde" wins. A tie keeps the
    // earlier part, and a reading of alefs alone gives an empty view.
    const std::size_t alef = std::min(reading.find(kAlef, at), reading.size());
    if (alef - at > longest.size()) longest = reading.substr(at, alef - at);
    at = alef + kAlef.size();
  }
  return longest;
}

}  // namespace zelvaran
