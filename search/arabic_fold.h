#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvaran {

// The folded form of a text is what search compares: harakat, Quranic marks,
// tatweel and ZWNJ dropped, letter variants (alef forms, yeh forms, keheh, teh
// marbuta, heh with yeh, hamza seats) brought to one letter, Arabic-Indic and
// Persian digits to ASCII, every Unicode space to " " and ASCII letters to
// lower case. Everything else stays as it is.
//
// Input is UTF-8 as stored, possibly ill-formed: an ill-formed sequence (ICU's
// maximal subpart: a lone surrogate or a stray byte is one per byte), and NUL,
// read as U+FFFD. The folded text is UTF-8, always well-formed and free of NUL:
// half the memory of code points for Arabic, and a byte-wise substring search
// over it only ever matches whole characters.

// The superscript (dagger) alef U+0670 is read two ways; a text matches when a
// term is found in either reading.
enum class SuperscriptAlef { AsAlef, Dropped };

// Whether a text holds the superscript alef, so that its two readings differ.
inline bool holdsSuperscriptAlef(std::string_view utf8) {
  return utf8.find("\u0670") != std::string_view::npos;
}

struct FoldSummary {
  std::size_t characters = 0;       // code points appended
  bool hasSuperscriptAlef = false;  // the other reading differs
};

// Appends the folded text to out; allocates nothing but out's growth.
FoldSummary appendFolded(std::string_view utf8, SuperscriptAlef reading, std::string& out);

std::string fold(std::string_view utf8, SuperscriptAlef reading);

// Code points of the folded text. Check the search box's minimum with
// SuperscriptAlef::Dropped, the shorter reading: a term of only marks or
// tatweel counts 0, and a term that passes is long enough in both readings.
std::size_t foldedLength(std::string_view utf8, SuperscriptAlef reading);

// A search term's folded forms: one, or two when it holds a superscript alef.
std::vector<std::string> foldedReadings(std::string_view term);

struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A folded text with the way back to the original: source[i] is the byte range
// of the original character that byte i of text was folded from (every byte of
// a folded character has the same range). Dropped characters have no folded
// byte; originalRange() recovers them around a match.
struct SourceMappedFold {
  std::string text;
  std::vector<ByteRange> source;
  SuperscriptAlef reading = SuperscriptAlef::AsAlef;
};

SourceMappedFold foldWithSourceMap(std::string_view utf8, SuperscriptAlef reading);

// The original bytes to highlight for a match at folded bytes
// [foldedBegin, foldedEnd) of folded.text (foldedBegin < foldedEnd, both on
// character boundaries, as a search of the folded text gives them): from the
// first matched character's origin to the last one's end, widened so that no
// letter is parted from its marks: back to the base letter when the match
// starts on a mark (a superscript alef read as alef), and forward over the
// marks, tatweel and other dropped characters that follow.
ByteRange originalRange(std::string_view original, const SourceMappedFold& folded,
                        std::size_t foldedBegin, std::size_t foldedEnd);

}  // namespace zelvaran
