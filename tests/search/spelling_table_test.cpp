// What people type, in everyday spelling, against the sample catalogue's
// Uthmani text: what must be found, and what must not.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "text/codec.h"
#include "search/arabic_fold.h"
#include "search/folded_match.h"
#include "search/prayer_finder.h"
#include "search/search_query.h"

namespace zelvaran {
namespace {

using Positions = std::set<std::int64_t>;

struct Prayer {
  std::int64_t position;
  std::string text;
  std::string translation;
};

class SampleCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    catalog_ = Catalog::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite", {});
    catalog_->forEachPrayer([](const PrayerView& row) {
      prayers_.push_back({row.position, std::string(row.text), std::string(row.translation)});
      return true;
    });
    finder_ = std::make_unique<PrayerFinder>(*catalog_, PrayerFinder::IndexBuild::OnRequest);
    finder_->buildIndex();
  }
  static void TearDownTestSuite() {
    finder_.reset();
    catalog_.reset();
    prayers_.clear();
  }

  static Positions found(const std::string& typed, bool exact) {
    const SearchHits hits = finder_->find({-1}, SearchQuery::of(typed, exact));
    return Positions(hits.positions.begin(), hits.positions.end());
  }

  static std::unique_ptr<Catalog> catalog_;
  static std::vector<Prayer> prayers_;
  static std::unique_ptr<PrayerFinder> finder_;
};

std::unique_ptr<Catalog> SampleCatalogue::catalog_;
std::vector<Prayer> SampleCatalogue::prayers_;
std::unique_ptr<PrayerFinder> SampleCatalogue::finder_;

// The letters of a stored text without its marks, tatweel and small letters
// (categories Mn and Lm): the catalogue's own spelling, found without the
// search's fold.
std::string bareLetters(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = codec::nextCodePoint(text, i);
    const auto category = U_GET_GC_MASK(static_cast<UChar32>(c));
    if ((category & (U_GC_MN_MASK | U_GC_LM_MASK)) == 0) codec::appendUtf8(c, out);
  }
  return out;
}

// Whether a bare text holds a spelling, and whether it holds it as a word of
// its own (no letter on either side).
struct Held {
  bool anywhere = false;
  bool asWord = false;
};

Held holds(std::string_view bare, std::string_view spelling) {
  Held held;
  for (std::size_t at = bare.find(spelling); at != std::string_view::npos;
       at = bare.find(spelling, at + 1)) {
    held.anywhere = true;
    const auto letterAt = [&](std::size_t i) {
      return u_isalpha(static_cast<UChar32>(codec::nextCodePoint(bare, i)));
    };
    const std::size_t end = at + spelling.size();
    const bool before = at > 0 && letterAt(codec::previousCodePointStart(bare, at));
    const bool after = end < bare.size() && letterAt(end);
    held.asWord |= !before && !after;
  }
  return held;
}

// The words of a text read uniformly either way, split at every character
// that is neither letter nor mark.
std::set<std::string> wordsOf(std::string_view text) {
  std::set<std::string> words;
  for (SuperscriptAlef reading : {SuperscriptAlef::AsAlef, SuperscriptAlef::Dropped}) {
    const std::string folded = fold(text, reading);
    std::string word;
    const auto endWord = [&] {
      if (!word.empty()) words.insert(word);
      word.clear();
    };
    for (std::size_t i = 0; i < folded.size();) {
      const std::size_t start = i;
      const char32_t c = codec::nextCodePoint(folded, i);
      if (u_isalpha(static_cast<UChar32>(c)) || codec::isCombiningMark(c)) {
        word.append(folded, start, i - start);
      } else {
        endWord();
      }
    }
    endWord();
  }
  return words;
}

// The rows of the table that a new reader tried: each everyday spelling finds
// every prayer whose text holds the catalogue's Uthmani spelling, and, exact,
// every one that holds it as a word of its own; how many hold it is the
// catalogue's fact.
TEST_F(SampleCatalogue, EverydaySpellingsFindTheUthmaniText) {
  const struct {
    const char* typed;
    const char* stored;  // its bare letters (see bareLetters)
    std::size_t holders;
  } rows[] = {
      {"الرحيم", "ٱلرحيم", 9},
      {"ابراهيم", "إبرهم", 12},  // small high yeh
      {"الصلاة", "ٱلصلوة", 10},  // waw carrying the superscript alef
      {"الصلوة", "ٱلصلوة", 10},  // as older Persian spells it
      {"الزكاة", "ٱلزكوة", 5},
      {"الحياة", "ٱلحيوة", 4},
      {"مولانا", "مولىنا", 2},                                       // alef maksura carrying it
      {"ربنا آتنا في الدنيا حسنة", "ربنا ءاتنا في ٱلدنيا حسنة", 2},  // hamza before alef
      {"ذلك الكتاب", "ذلك ٱلكتب", 1},    // one read as nothing, one as alef
      {"ربنا   آتنا", "ربنا ءاتنا", 4},  // any run of spaces
  };
  for (const auto& row : rows) {
    Positions holders;
    Positions wordHolders;
    for (const Prayer& p : prayers_) {
      const Held held = holds(bareLetters(p.text), row.stored);
      if (held.anywhere) holders.insert(p.position);
      if (held.asWord) wordHolders.insert(p.position);
    }
    EXPECT_EQ(holders.size(), row.holders) << row.stored;
    EXPECT_FALSE(wordHolders.empty()) << row.stored;
    for (bool exact : {false, true}) {
      const Positions& expected = exact ? wordHolders : holders;
      const Positions result = found(row.typed, exact);
      EXPECT_TRUE(std::includes(result.begin(), result.end(), expected.begin(), expected.end()))
          << row.typed << (exact ? " (exact)" : "") << " finds " << result.size() << " of "
          << expected.size();
    }
  }
}

// Exact finds a word wherever it stands as a word (at the start or end of a
// text, beside punctuation, markup or a verse number) and nowhere inside
// another: رب not in ربنا, الله not in لله or اللهم.
TEST_F(SampleCatalogue, ExactFindsTheWordAndNothingElse) {
  for (const char* typed : {"الرحيم", "الله", "رب", "العالمين", "کتاب"}) {
    const std::string word = fold(typed, SuperscriptAlef::Dropped);
    Positions holders;
    for (const Prayer& p : prayers_) {
      if (wordsOf(p.text).count(word) > 0 || wordsOf(p.translation).count(word) > 0) {
        holders.insert(p.position);
      }
    }
    EXPECT_FALSE(holders.empty()) << typed;
    EXPECT_EQ(found(typed, true), holders) << typed;
    const Positions anywhere = found(typed, false);
    EXPECT_TRUE(std::includes(anywhere.begin(), anywhere.end(), holders.begin(), holders.end()));
  }
}

// What one text finds; the readings that the table admits, and the precision
// that stays.
TEST(SpellingTable, ReadingsAndPrecision) {
  const struct {
    const char* text;
    const char* typed;
    bool exact;
    bool found;
  } cases[] = {
      // Whole words: every edge a word can have.
      {"ٱلرَّحِيمِ", "الرحيم", true, true},
      {"«ٱلرَّحِيمِ»، ١", "الرحيم", true, true},
      {"ٱلرَّحِيمِ١", "الرحيم", true, true},   // a verse number against the word
      {"ٱلرَّحِيمِۖ وَ", "الرحيم", true, true},  // a pause mark
      {"ٱلۡعَٰلَمِينَ<br>لَا", "العالمين", true, true},
      {"﴿ذَٰلِكَ ٱلۡكِتَٰبُ﴾", "ذلك الكتاب", true, true},
      {"ذَٰلِكَ  \t ٱلۡكِتَٰبُ", "ذلك الكتاب", true, true},
      // Not inside another word.
      {"رَبَّنَا ظَلَمۡنَآ", "رب", true, false},
      {"ٱللَّهُمَّ صَلِّ", "الله", true, false},
      {"لِلَّهِ", "الله", true, false},
      {"ٱلۡكِتَٰبُ", "كتاب", true, false},
      {"مَوۡلَىٰنَا", "مولا", true, false},
      {"123", "12", true, false},
      {"ٱلرَّحِيمِ", "الرحي", true, false},
      // Small waw and yeh after a pronoun are not written; the small high yeh is.
      {"بِهِۦ", "بهي", false, false},
      {"إِنَّهُۥ", "انهو", false, false},
      {"إِبۡرَٰهِـۧمَ", "ابراهم", false, false},
      // A hamza before an alef goes; any other stays.
      {"ءَامَنُواْ", "آمنوا", true, true},
      {"ءَامَنُواْ", "ءامنوا", true, true},
      {"سَآءَ", "ساا", false, false},
      {"شَيۡءٖ", "شيء", true, true},
      // The looser matches the readings admit (see arabic_fold.h).
      {"عَلَىٰ", "علی", true, true},  // alef maksura read as it is written
      {"عَلَىٰ", "علا", true, true},  // and as the alef it carries
      {"ٱلصَّلَوٰةَ", "الصلواة", true, true},
      {"ٱلۡكِتَٰبُ", "الكتب", true, true},  // the superscript alef read as nothing
  };
  for (const auto& c : cases) {
    const SourceMappedFold folded = foldWithSourceMap(c.text);
    const FoldedView view{folded.text, folded.marks, 0};
    const SearchQuery query = SearchQuery::of(c.typed, c.exact);
    const bool found =
        std::any_of(query.readings.begin(), query.readings.end(),
                    [&](const std::string& r) { return holdsReading(view, r, c.exact); });
    EXPECT_EQ(found, c.found) << c.typed << (c.exact ? " (exact) in " : " in ") << c.text;
  }
}

}  // namespace
}  // namespace zelvaran
