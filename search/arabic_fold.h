#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvaran {

// The folded form of a text is what search compares. It reads the Uthmani
// orthography of the Quran as everyday spelling, and Arabic and Persian
// letter forms alike. The one table, each stored character (or pair) with
// what it folds to:
//
//   harakat, tanween, shadda, sukun, maddah, hamza above and below
//     (U+064B..065F), honorific signs (U+0610..061A), the Quranic marks
//     U+06D6..06ED but U+06E7 (small high letters, the small waw and small
//     yeh after a pronoun of بِهِۦ and إِنَّهُۥ, pause and verse signs),
//     tatweel, zero-width non-joiner                        -> nothing
//   small high yeh U+06E7, as in إِبۡرَٰهِـۧمَ              -> yeh ي (ابراهيم)
//   alef with madda, hamza above or below, wasla, wavy hamza -> alef ا
//   hamza on the line before an alef, ءا as in ءَامَنُوا    -> the alef alone,
//                                                           as آمنوا folds
//   alef maksura, Persian yeh, yeh with two dots below,
//     yeh with hamza                                        -> yeh ي
//   keheh ک                                                 -> kaf ك
//   teh marbuta, heh with yeh                               -> heh ه
//   waw with hamza                                          -> waw و
//   Arabic-Indic and Persian digits                         -> ASCII digits
//   any run of Unicode spaces                               -> one " "
//   ASCII capitals                                          -> lower case
//   superscript alef U+0670                                 -> an AlefMark
//   anything else (punctuation, markup, other letters)      -> itself
//
// A superscript alef is left out of the folded text and kept beside it, for a
// search reads it two ways, each one on its own: as an alef or as nothing
// (ذَٰلِكَ ٱلۡكِتَٰبُ reads ذلك الكتاب). On a waw or an alef maksura it may
// also stand for an alef in its carrier's place (ٱلصَّلَوٰةَ reads الصلاة as
// well as الصلوة and الصلواة; مَوۡلَىٰنَا reads مولانا as well as مولينا).
//
// Input is UTF-8 as stored, possibly ill-formed: an ill-formed sequence (ICU's
// maximal subpart: a lone surrogate or a stray byte is one per byte), and NUL,
// read as U+FFFD. The folded text is UTF-8, always well-formed and free of NUL:
// half the memory of code points for Arabic, and a byte-wise substring search
// over it only ever matches whole characters.

// Where a superscript alef stood: at byte `at` of the folded text, before the
// character that begins there (or at its end).
struct AlefMark {
  std::size_t at = 0;
  bool onCarrier = false;  // it sits on a waw or an alef maksura
  friend bool operator==(const AlefMark&, const AlefMark&) = default;
};

// Appends the folded text to out, and the superscript alefs it leaves out to
// marks, their offsets counted in out.
void appendFolded(std::string_view utf8, std::string& out, std::vector<AlefMark>& marks);

// A reading of a whole text in which every superscript alef is read the same
// way; for terms and tests.
enum class SuperscriptAlef { AsAlef, Dropped };

std::string fold(std::string_view utf8, SuperscriptAlef reading);

// Code points of the folded text. Check the search box's minimum with
// SuperscriptAlef::Dropped, the shortest reading: a term of only marks or
// tatweel counts 0.
std::size_t foldedLength(std::string_view utf8, SuperscriptAlef reading);

// A search term's folded forms: one, or every reading of its superscript
// alefs (at most kMostTermReadings; alefs beyond that are read as nothing).
std::vector<std::string> foldedReadings(std::string_view term);
inline constexpr std::size_t kMostTermReadings = 256;

struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A folded text with the way back to the original: source[i] is the byte range
// of the original character that byte i of text was folded from (every byte of
// a folded character has the same range), markSource[k] that of the
// superscript alef of marks[k]. Dropped characters have no folded byte;
// originalRange() recovers them around a match.
struct SourceMappedFold {
  std::string text;
  std::vector<ByteRange> source;
  std::vector<AlefMark> marks;
  std::vector<ByteRange> markSource;
};

SourceMappedFold foldWithSourceMap(std::string_view utf8);

// The original bytes to highlight for a match at folded bytes
// [foldedBegin, foldedEnd) of folded.text (both on character boundaries, as a
// search of the folded text gives them; empty only when the match is the alef
// of a mark), which starts with the alef of marks[*firstMark] when that is
// given: from the first matched character's origin to the last one's end,
// widened so that no letter is parted from its marks: back to the base letter
// when the match starts on a mark (a superscript alef read as alef), and
// forward over the marks, tatweel and other dropped characters that follow.
ByteRange originalRange(std::string_view original, const SourceMappedFold& folded,
                        std::size_t foldedBegin, std::size_t foldedEnd,
                        std::optional<std::size_t> firstMark = std::nullopt);

}  // namespace zelvaran
