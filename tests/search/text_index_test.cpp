#include "search/text_index.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "text/codec.h"
#include "search/arabic_fold.h"

namespace zelvaran {
namespace {

struct PrayerTexts {
  std::string text;
  std::string translation;
};

// Every prayer's Arabic text and translation, in file order, as the reader
// opens the catalogue.
std::vector<PrayerTexts> loadPrayerTexts(const std::string& path) {
  auto catalog = Catalog::open(path, {});
  std::vector<PrayerTexts> prayers;
  catalog->forEachPrayer([&](const PrayerView& row) {
    prayers.push_back({std::string(row.text), std::string(row.translation)});
    return true;
  });
  return prayers;
}

const std::string kSampleCatalogue = std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite";
const std::string kMediumCatalogue =
    std::string(ZELVARAN_SOURCE_DIR) + "/../shared/fixtures/medium-catalog.sqlite";

FoldedCorpus foldDocuments(const std::vector<std::vector<std::string>>& documents) {
  FoldedCorpus corpus;
  for (const auto& fields : documents) {
    std::vector<std::string_view> views(fields.begin(), fields.end());
    corpus.addDocument(views);
  }
  return corpus;
}

FoldedCorpus foldPrayers(const std::vector<PrayerTexts>& prayers) {
  FoldedCorpus corpus;
  for (const PrayerTexts& p : prayers) {
    const std::string_view fields[] = {p.text, p.translation};
    corpus.addDocument(fields);
  }
  return corpus;
}

using Ids = std::vector<DocumentId>;

TEST(TextIndex, AnswersAsTheScanDoes) {
  const std::vector<std::vector<std::string>> documents{
      {"ab", "cd"},
      {"ٱلرَّحۡمَٰنِ", "بخشنده"},
      {"x", "ABCD"},
      {"", "الرحمان"},  // spelt with a written alef
      {std::string("bad \xFF\0 bytes", 12), ""},
      {"اللَّهُ أَكۡبَرُ", "خدا بزرگ\u200Cتر است"},
  };
  const TextIndex index(foldDocuments(documents));
  const struct {
    std::vector<std::string> terms;
    Ids expected;
    bool wholeWords = false;
  } cases[]{
      {{"ab"}, {0, 2}},
      {{"bc"}, {2}},  // never across two fields
      {{"الرحمن"}, {1}},
      {{"الرحمان"}, {1, 3}},
      {foldedReadings("ٱلرَّحۡمَٰنِ"), {1, 3}},
      {{"ab", "الرحمان"}, {0, 1, 2, 3}},
      {{"ا"}, {1, 3, 5}},  // one character: scanned
      {{"\uFFFD"}, {4}},
      {{" bytes"}, {4}},
      {{"الله اكبر"}, {5}},
      {{"بزرگتر"}, {5}},
      {{"abd"}, {}},  // every pair present, the term not
      // Whole words: at the edges of a field, beside punctuation and markup.
      {{"ab"}, {0}, true},
      {{"الرحمن"}, {1}, true},
      {{"الرحمان"}, {1, 3}, true},
      {{"اكبر"}, {5}, true},
      {{"بزرگ"}, {}, true},
      {{"bytes"}, {4}, true},
      {{"ad"}, {}, true},
      {{"zz"}, {}},
      {{""}, {}},
      {{std::string("b\0c", 3)}, {}},
  };
  for (const auto& c : cases) {
    const std::string shown = c.terms.front() + (c.wholeWords ? " (whole words)" : "");
    const SearchQuery query{c.terms, c.wholeWords};
    EXPECT_EQ(index.find(query), c.expected) << shown;
    EXPECT_EQ(scan(index.corpus(), query), c.expected) << shown;
    for (DocumentId d = 0; d < documents.size(); ++d) {
      const std::vector<std::string_view> fields(documents[d].begin(), documents[d].end());
      const bool expected = std::find(c.expected.begin(), c.expected.end(), d) != c.expected.end();
      EXPECT_EQ(documentMatches(fields, query), expected) << shown << " in " << d;
    }
  }
  // A term that is not well-formed UTF-8 cannot be looked up by pairs.
  const SearchQuery partLetter{{"\xD9"}, false};
  EXPECT_EQ(index.find(partLetter), (Ids{1, 3, 5}));
  EXPECT_EQ(scan(index.corpus(), partLetter), (Ids{1, 3, 5}));

  // A field is folded once; its superscript alef stays beside it as a mark.
  EXPECT_EQ(index.corpus().foldedFields(1), std::string("الرحمن\0بخشنده", 25));
  const FoldedView rahman = index.corpus().document(1);
  ASSERT_EQ(rahman.marks.size(), 1u);
  EXPECT_EQ(rahman.marks[0].at - rahman.base, 10u);  // after the meem
  EXPECT_EQ(index.corpus().foldedFields(3), std::string("\0الرحمان", 15));
}

TEST(TextIndex, CodesWideGapsBetweenDocuments) {
  const Ids holders{0, 1, 130, 20000, 39999};
  FoldedCorpus corpus;
  for (DocumentId d = 0; d < 40000; ++d) {
    const bool holds = std::find(holders.begin(), holders.end(), d) != holders.end();
    const std::string_view fields[] = {holds ? "عَيۡنٗا فِيهَا تُسَمَّىٰ سَلۡسَبِيلٗا" : "عين"};
    corpus.addDocument(fields);
  }
  const TextIndex index(std::move(corpus));
  EXPECT_EQ(index.find(SearchQuery::of("سلسبيل", false)), holders);
  EXPECT_EQ(index.find(SearchQuery::of("عين", false)).size(), 40000u);
}

// Terms a reader might type, drawn from the catalogue's own words: words as
// stored (vocalised) and folded, any reading of their superscript alefs,
// parts of words cut anywhere (between a letter and its marks too),
// Persian-keyboard spellings, two-word phrases, single characters and pairs of
// characters that may not occur together; whole words or not.
struct DrawnTerm {
  std::string term;
  DocumentId from;
  bool mustFindSource;  // a part of a word is no whole word
  bool exact = false;
};

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    if (space > at) words.emplace_back(text.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

// A part of text of count code points from the first'th.
std::string codePoints(std::string_view text, std::size_t first, std::size_t count) {
  const std::string_view rest = text.substr(codec::byteOffsetOfCodePoint(text, first));
  return std::string(rest.substr(0, codec::byteOffsetOfCodePoint(rest, count)));
}

std::string persianKeyboard(std::string folded) {
  for (const auto& [arabic, persian] : {std::pair{"ي", "ی"}, {"ك", "ک"}}) {
    for (std::size_t at; (at = folded.find(arabic)) != std::string::npos;) {
      folded.replace(at, std::string_view(arabic).size(), persian);
    }
  }
  return folded;
}

std::vector<DrawnTerm> drawTerms(const std::vector<PrayerTexts>& prayers, int count,
                                 unsigned seed) {
  std::mt19937 random(seed);
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::vector<DrawnTerm> terms;
  while (terms.size() < static_cast<std::size_t>(count)) {
    const auto d = static_cast<DocumentId>(below(prayers.size()));
    const std::string& field = below(2) ? prayers[d].text : prayers[d].translation;
    const std::vector<std::string> words = splitWords(field);
    if (words.empty()) continue;
    const std::size_t w = below(words.size());
    const std::string& word = words[w];
    const std::size_t length = codec::codePointCount(word);
    const bool exact = below(3) == 0;
    switch (below(9)) {
      case 0:
        terms.push_back({word, d, true, exact});
        break;
      case 1:
        terms.push_back({fold(word, SuperscriptAlef::AsAlef), d, true, exact});
        break;
      case 2:
        terms.push_back({persianKeyboard(fold(word, SuperscriptAlef::Dropped)), d, true, exact});
        break;
      case 3:
      case 4: {
        const std::size_t first = below(length);
        terms.push_back({codePoints(word, first, 2 + below(length)), d, !exact, exact});
        break;
      }
      case 5:
        if (w + 1 < words.size()) terms.push_back({word + " " + words[w + 1], d, true, exact});
        break;
      case 6: {
        // Everyday spelling: each superscript alef read its own way.
        const std::vector<std::string> readings = foldedReadings(word);
        terms.push_back({readings[below(readings.size())], d, true, exact});
        break;
      }
      case 7: {
        const std::string folded = fold(field, SuperscriptAlef::AsAlef);
        const std::size_t characters = codec::codePointCount(folded);
        if (characters == 0) break;
        const std::string one = codePoints(folded, below(characters), 1);
        const std::string other = codePoints(folded, below(characters), 1);
        terms.push_back({one, d, !exact, exact});
        terms.push_back({one + other, d, false, exact});
        break;
      }
      case 8:
        // A word with the one before it, which may end in a hamza.
        if (w > 0) terms.push_back({words[w - 1] + " " + word, d, true, exact});
        break;
    }
  }
  return terms;
}

// Index and scan agree on every drawn term; a term taken from a prayer finds
// it; and, for the first referenceTerms terms, both agree with folding each
// prayer's original text anew.
void expectIndexAgreesWithScan(const std::vector<PrayerTexts>& prayers, int count,
                               int referenceTerms) {
  const TextIndex index(foldPrayers(prayers));
  EXPECT_LE(index.postingBytes() + index.tableBytes(), index.corpus().textBytes());

  int found = 0;
  const std::vector<DrawnTerm> terms = drawTerms(prayers, count, 20240611);
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const DrawnTerm& drawn = terms[t];
    const SearchQuery query = SearchQuery::of(drawn.term, drawn.exact);
    if (query.empty()) continue;  // only marks: the search box refuses it
    const std::string shown = "term \"" + drawn.term + (drawn.exact ? "\" (exact)" : "\"");
    const Ids fromIndex = index.find(query);
    const Ids fromScan = scan(index.corpus(), query);
    ASSERT_EQ(fromIndex, fromScan) << shown;
    found += !fromIndex.empty();
    if (drawn.mustFindSource) {
      EXPECT_TRUE(std::binary_search(fromIndex.begin(), fromIndex.end(), drawn.from))
          << shown << " misses prayer " << drawn.from;
    }
    if (t < static_cast<std::size_t>(referenceTerms)) {
      Ids reference;
      for (DocumentId d = 0; d < prayers.size(); ++d) {
        const std::string_view fields[] = {prayers[d].text, prayers[d].translation};
        if (documentMatches(fields, query)) reference.push_back(d);
      }
      EXPECT_EQ(fromScan, reference) << shown;
    }
  }
  EXPECT_GT(found, count / 2);
}

TEST(TextIndexOnCatalogue, AgreesWithTheScanOnTheSample) {
  const std::vector<PrayerTexts> prayers = loadPrayerTexts(kSampleCatalogue);
  ASSERT_EQ(prayers.size(), 493u);
  expectIndexAgreesWithScan(prayers, 1000, 1000);
}

TEST(TextIndexOnCatalogue, AgreesWithTheScanOnTheMediumCatalogue) {
  if (!std::filesystem::exists(kMediumCatalogue)) {
    GTEST_SKIP() << kMediumCatalogue << " is not there";
  }
  const std::vector<PrayerTexts> prayers = loadPrayerTexts(kMediumCatalogue);
  ASSERT_EQ(prayers.size(), 20000u);
  expectIndexAgreesWithScan(prayers, 150, 10);
}

bool isMarkAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  UChar32 c;
  U8_NEXT_OR_FFFD(text, at, text.size(), c);
  return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 || c == 0x0640;
}

// Random matches in every text of the sample, some starting with the alef of
// a superscript alef: the highlighted original folds to what matched, holds
// that superscript alef, and never parts a letter from its marks.
TEST(TextIndexOnCatalogue, HighlightsKeepLettersWithTheirMarks) {
  std::mt19937 random(7);
  for (const PrayerTexts& prayer : loadPrayerTexts(kSampleCatalogue)) {
    for (const std::string& original : {prayer.text, prayer.translation}) {
      const SourceMappedFold folded = foldWithSourceMap(original);
      if (folded.text.empty()) continue;
      std::vector<std::size_t> starts;  // of the folded characters, and the end
      for (std::size_t i = 0; i < folded.text.size();) {
        starts.push_back(i);
        U8_FWD_1(folded.text, i, folded.text.size());
      }
      starts.push_back(folded.text.size());
      for (int n = 0; n < 10; ++n) {
        std::uniform_int_distribution<std::size_t> pick(0, starts.size() - 2);
        std::size_t a = pick(random), b = pick(random);
        if (a > b) std::swap(a, b);
        const std::size_t begin = starts[a], end = starts[b + 1];
        std::optional<std::size_t> firstMark;
        for (std::size_t k = 0; k < folded.marks.size(); ++k) {
          if (folded.marks[k].at == begin && random() % 2 == 0) firstMark = k;
        }
        const ByteRange range = originalRange(original, folded, begin, end, firstMark);
        const std::string_view shown =
            std::string_view(original).substr(range.begin, range.end - range.begin);
        EXPECT_NE(
            fold(shown, SuperscriptAlef::Dropped).find(folded.text.substr(begin, end - begin)),
            std::string::npos)
            << shown;
        if (firstMark) {
          EXPECT_NE(shown.find("\u0670"), std::string::npos) << shown;
        }
        EXPECT_FALSE(range.begin > 0 && isMarkAt(original, range.begin)) << shown;
        EXPECT_FALSE(isMarkAt(original, range.end)) << shown;
      }
    }
  }
}

}  // namespace
}  // namespace zelvaran
