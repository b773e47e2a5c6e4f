#include "search/arabic_fold.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/folded_match.h"
#include "search/search_query.h"

namespace zelvaran {
namespace {

using Reading = SuperscriptAlef;

std::string utf8(char32_t c) {
  std::string out;
  icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(out);
  return out;
}

// Whether a term is found in a text the way search finds it: any reading of
// the term in any reading of the text.
bool finds(std::string_view text, std::string_view term, bool exact = false) {
  const SourceMappedFold folded = foldWithSourceMap(text);
  const FoldedView view{folded.text, folded.marks, 0};
  const SearchQuery query = SearchQuery::of(term, exact);
  for (const std::string& reading : query.readings) {
    if (holdsReading(view, reading, exact)) return true;
  }
  return false;
}

struct FoldCase {
  const char* what;
  std::string input;
  std::string asAlef;
  std::string dropped;  // the same as asAlef when empty
};

TEST(ArabicFold, AppliesEachRule) {
  const std::vector<FoldCase> cases{
      {"harakat", "بِسۡمِ ٱللَّهِ", "بسم الله", ""},
      {"first and last of U+0610..061A", "ب\u0610ت\u061A", "بت", ""},
      {"first and last of U+064B..065F", "ب\u064Bت\u065F", "بت", ""},
      {"first and last of U+06D6..06ED", "ب\u06D6ت\u06ED", "بت", ""},
      {"small waw and small yeh after a pronoun", "بِهِۦ إِنَّهُۥ", "به انه", ""},
      {"small high yeh is a yeh", "إِبۡرَٰهِـۧمَ ٱلنَّبِيِّـۧنَ", "ابراهيم النبيين", "ابرهيم النبيين"},
      {"hamza on the line before an alef", "ءَاتِنَا ءَامَنُوا سَآءَ شَيۡءٖ", "اتنا امنوا ساء شيء", ""},
      {"a run of spaces is one", "a \t\u00A0 b  c", "a b c", ""},
      {"neighbours of the dropped ranges stay", "\u060F\u061B\u064A\u06D5\u06EE",
       "\u060F\u061B\u064A\u06D5\u06EE", ""},
      {"tatweel", "بـــسم", "بسم", ""},
      {"zero-width non-joiner", "می\u200Cخواهم", "ميخواهم", ""},
      {"alef forms", "أإآٱٲٳا", "ااااااا", ""},
      {"yeh forms", "ىیېيئ", "ييييي", ""},
      {"keheh", "کتاب", "كتاب", ""},
      {"teh marbuta and heh with yeh", "رحمةۀه", "رحمههه", ""},
      {"waw with hamza", "مؤمن", "مومن", ""},
      {"Arabic-Indic digits", "٠١٢٣٤٥٦٧٨٩", "0123456789", ""},
      {"Persian digits", "۰۱۲۳۴۵۶۷۸۹", "0123456789", ""},
      {"spaces", "a\tb\nc\u00A0d\u2009e\u3000f\u202Fg", "a b c d e f g", ""},
      {"ASCII letters only to lower case", "AbZ Ä é", "abz Ä é", ""},
      {"markup and wildcards untouched", "<br>%_'\"&amp;", "<br>%_'\"&amp;", ""},
      {"superscript alef read both ways", "ٱلۡعَٰلَمِينَ", "العالمين", "العلمين"},
      {"superscript alef in ar-rahman", "ٱلرَّحۡمَٰنِ", "الرحمان", "الرحمن"},
      {"a term of marks and tatweel only", "ًٌٍـّ", "", ""},
  };
  for (const FoldCase& c : cases) {
    const std::string dropped = c.dropped.empty() ? c.asAlef : c.dropped;
    EXPECT_EQ(fold(c.input, Reading::AsAlef), c.asAlef) << c.what;
    EXPECT_EQ(fold(c.input, Reading::Dropped), dropped) << c.what;
    EXPECT_EQ(foldedLength(c.input, Reading::Dropped),
              icu::UnicodeString::fromUTF8(dropped).countChar32())
        << c.what;
    // Folding is idempotent: folded terms and folded texts meet halfway.
    EXPECT_EQ(fold(c.asAlef, Reading::Dropped), c.asAlef) << c.what;
  }
}

TEST(ArabicFold, EveryUnicodeSpaceBecomesASpace) {
  int spaces = 0;
  for (UChar32 c = 1; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c) || !u_isUWhiteSpace(c)) continue;
    ++spaces;
    EXPECT_EQ(fold(utf8(c), Reading::AsAlef), " ") << std::hex << c;
  }
  EXPECT_GE(spaces, 25);
}

TEST(ArabicFold, ReadsIllFormedInputAsReplacementCharacters) {
  const std::string fffd = "\uFFFD";
  const struct {
    const char* what;
    std::string input;
    std::string folded;
  } cases[]{
      {"stray byte",
       "a\xFF"
       "b",
       "a" + fffd + "b"},
      {"NUL", std::string("a\0b", 3), "a" + fffd + "b"},
      {"lone surrogate, each byte", "\xED\xA0\x80", fffd + fffd + fffd},
      {"overlong NUL", "\xC0\x80", fffd + fffd},
      {"lone continuation bytes", "\x80\xBF", fffd + fffd},
      {"truncated letter at the end", "ب\xD9", "ب" + fffd},
      {"truncated three-byte sequence, each byte",
       "\xE2\x80"
       "x",
       fffd + fffd + "x"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fold(c.input, Reading::AsAlef), c.folded) << c.what;
    const SourceMappedFold mapped = foldWithSourceMap(c.input);
    EXPECT_EQ(mapped.text, c.folded) << c.what;
    // Every input byte is accounted for by exactly one folded character.
    std::size_t covered = 0;
    for (std::size_t i = 0; i < mapped.source.size(); ++i) {
      if (i > 0 && mapped.source[i] == mapped.source[i - 1]) continue;  // same character
      EXPECT_EQ(mapped.source[i].begin, covered) << c.what;
      covered = mapped.source[i].end;
    }
    EXPECT_EQ(covered, c.input.size()) << c.what;
  }
}

TEST(ArabicFold, FindsTheSamplesVocalisedTextAsPeopleTypeIt) {
  const struct {
    std::string text;
    std::string term;
    bool found;
  } cases[]{
      {"ٱلۡحَمۡدُ لِلَّهِ رَبِّ ٱلۡعَٰلَمِينَ", "العالمين", true},
      {"ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ", "الرحمن", true},
      {"ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ", "ٱلرَّحۡمَٰنِ", true},  // copied from the page
      {"بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ", "بسم الله", true},
      {"بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ", "الله", true},
      {"رَبَّنَا لَا تُزِغۡ قُلُوبَنَا", "رب", true},
      {"فَهُوَ عَلَىٰ نُورٖ مِّن رَّبِّهِۦۚ", "علی", true},    // Persian yeh for alef maksura
      {"ذَٰلِكَ ٱلۡكِتَٰبُ لَا رَيۡبَۛ فِيهِۛ", "کتاب", true},  // keheh for kaf
      {"فِي قُلُوبِنَا غِلّٗا لِّلَّذِينَ", "غِلًّا", true},    // another tanween, canonical order
      {"ٱلۡحَمۡدُ لِلَّهِ رَبِّ ٱلۡعَٰلَمِينَ", "الرحمن", false},
      {"رَبِّ", "ربنا", false},
  };
  for (const auto& c : cases) EXPECT_EQ(finds(c.text, c.term), c.found) << c.term;
}

TEST(ArabicFold, IgnoresTheOrderOfMarks) {
  // The catalogue writes shadda before the vowel; a term put in canonical order
  // has the vowel first.
  const std::string stored = "ر\u064Eب\u0651\u064Eن\u064Eآ إ\u0650ن\u0651\u064Eك\u064E";
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  ASSERT_TRUE(U_SUCCESS(status));
  std::string canonical;
  nfc->normalize(icu::UnicodeString::fromUTF8(stored), status).toUTF8String(canonical);
  ASSERT_TRUE(U_SUCCESS(status));
  ASSERT_NE(canonical, stored);
  EXPECT_EQ(fold(canonical, Reading::AsAlef), fold(stored, Reading::AsAlef));
  EXPECT_TRUE(finds(stored, canonical));
}

TEST(ArabicFold, TermReadings) {
  EXPECT_EQ(foldedReadings("رب"), std::vector<std::string>{"رب"});
  EXPECT_EQ(foldedReadings("ٱلۡعَٰلَمِينَ"), (std::vector<std::string>{"العلمين", "العالمين"}));
  // Each superscript alef on its own; one on a carrier may also replace it.
  EXPECT_EQ(foldedReadings("ذَٰلِكَ ٱلۡكِتَٰبُ"),
            (std::vector<std::string>{"ذلك الكتب", "ذلك الكتاب", "ذالك الكتب", "ذالك الكتاب"}));
  EXPECT_EQ(foldedReadings("ٱلصَّلَوٰةَ"), (std::vector<std::string>{"الصلوه", "الصلواه", "الصلاه"}));
  EXPECT_EQ(foldedReadings("مَوۡلَىٰنَا"), (std::vector<std::string>{"مولينا", "موليانا", "مولانا"}));
  // However many marks a term holds, its readings stay few.
  std::string many;
  for (int i = 0; i < 12; ++i) many += "ذَٰ";
  EXPECT_LE(foldedReadings(many).size(), kMostTermReadings);
  EXPECT_EQ(foldedLength("مٰ", Reading::AsAlef), 2u);
  EXPECT_EQ(foldedLength("مٰ", Reading::Dropped), 1u);
}

// The original text that originalRange() gives for the first match of a
// folded term in any reading of the text.
std::string highlighted(std::string_view text, std::string_view term) {
  const SourceMappedFold folded = foldWithSourceMap(text);
  const std::optional<FoldedMatch> match = findReading({folded.text, folded.marks, 0}, term, false);
  if (!match) return "(no match)";
  const ByteRange range = originalRange(text, folded, match->begin, match->end, match->firstMark);
  return std::string(text.substr(range.begin, range.end - range.begin));
}

TEST(ArabicFold, HighlightsTheOriginalLettersWithTheirMarks) {
  const std::string rahman = "ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ";
  EXPECT_EQ(highlighted(rahman, "الرحمن"), "ٱلرَّحۡمَٰنِ");
  EXPECT_EQ(highlighted(rahman, "رحم"), "رَّحۡمَٰ");
  // Read as alef the superscript alef is a letter of its own, yet stays with
  // the meem it sits on, on either edge of a match.
  EXPECT_EQ(highlighted(rahman, "رحما"), "رَّحۡمَٰ");
  EXPECT_EQ(highlighted(rahman, "ان"), "مَٰنِ");
  EXPECT_EQ(highlighted(rahman, "ا"), "ٱ");
  EXPECT_EQ(highlighted("مَٰ", "ا"), "مَٰ");  // the mark's alef alone
  // An alef in the place of its carrier is the carrier with its marks.
  EXPECT_EQ(highlighted("ٱلصَّلَوٰةَ", "صلاه"), "صَّلَوٰةَ");
  // A hamza read into the alef after it goes with it.
  EXPECT_EQ(highlighted("رَبَّنَآ ءَاتِنَا", "اتنا"), "ءَاتِنَا");
  EXPECT_EQ(highlighted(rahman, "الرحيم"), "ٱلرَّحِيمِ");
  EXPECT_EQ(highlighted("بـــسم", "ب"), "بـــ");
  EXPECT_EQ(highlighted("مي\u200Cخواهم", "مي"), "مي\u200C");
  EXPECT_EQ(highlighted("a\xFF"
                        "b",
                        "\uFFFD"),
            "\xFF");
  EXPECT_EQ(highlighted("Bismillah", "smi"), "smi");
}

}  // namespace
}  // namespace zelvaran
