#include "search/prayer_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "catalog/catalog.h"
#include "text/codec.h"
#include "search/arabic_fold.h"
#include "search/match_highlight.h"
#include "search/search_text.h"

namespace zelvaran {
namespace {

std::unique_ptr<Catalog> sample() {
  return Catalog::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite", {});
}

// Words and pieces of words of the catalogue's own text, vocalised as stored
// and as people type them, two characters and longer.
std::vector<std::string> termsOf(Catalog& catalog, std::size_t count, unsigned seed) {
  std::vector<std::string> words;
  catalog.forEachPrayer([&](const PrayerView& row) {
    for (const std::string_view field : {row.text, row.translation}) {
      std::size_t start = 0;
      while (start < field.size()) {
        std::size_t end = field.find(' ', start);
        if (end == std::string_view::npos) end = field.size();
        if (end > start) words.emplace_back(field.substr(start, end - start));
        start = end + 1;
      }
    }
    return true;
  });
  std::mt19937 random(seed);
  std::vector<std::string> terms;
  while (terms.size() < count) {
    const std::string& word = words[random() % words.size()];
    const std::size_t characters = codec::codePointCount(word);
    if (characters < 2) continue;
    const std::size_t from = random() % (characters - 1);
    const std::size_t length = 2 + random() % (characters - from - 1);
    const std::size_t begin = codec::byteOffsetOfCodePoint(word, from);
    std::string term =
        word.substr(begin, codec::byteOffsetOfCodePoint(word, from + length) - begin);
    if (random() % 3 == 0) term = word;              // the whole word, marks and all
    if (random() % 4 == 0) term = " " + term + " ";  // an exact search
    terms.push_back(term);
  }
  return terms;
}

// Before its index is built a finder scans; after, it asks the index. Both
// must find the same prayers in the same order, in every scope.
TEST(PrayerFinder, IndexAndScanFindTheSamePrayers) {
  auto catalog = sample();
  PrayerFinder scanning(*catalog, PrayerFinder::IndexBuild::OnRequest);
  PrayerFinder indexed(*catalog, PrayerFinder::IndexBuild::OnRequest);
  indexed.buildIndex();
  ASSERT_FALSE(scanning.indexReady());
  ASSERT_TRUE(indexed.indexReady());
  const std::vector<std::vector<int>> scopes = {{-1}, {7, 8, 11, 12, 9, 10}, {80}, {}};
  int found = 0;
  for (const std::string& term : termsOf(*catalog, 300, 7)) {
    for (const auto& scope : scopes) {
      const SearchHits byScan = scanning.find(scope, term);
      const SearchHits byIndex = indexed.find(scope, term);
      ASSERT_EQ(byIndex.positions, byScan.positions) << "'" << term << "'";
      found += !byIndex.positions.empty();
    }
  }
  EXPECT_GT(found, 300);  // most terms come from the text, so most find something
}

TEST(PrayerFinder, BuildsInTheBackgroundAndThenAnswersFromTheIndex) {
  auto catalog = sample();
  PrayerFinder finder(*catalog);
  finder.waitForIndex();
  EXPECT_TRUE(finder.indexReady());
  const SearchHits hits = finder.find({-1}, "العالمين");
  EXPECT_EQ(hits.positions.size(), 8u);
  EXPECT_TRUE(std::is_sorted(hits.positions.begin(), hits.positions.end()));  // file order
  const PrayerPage page = pageOfHits(*catalog, hits, 5, 25);
  EXPECT_EQ(page.totalCount, 8);
  ASSERT_EQ(page.rows.size(), 3u);
  EXPECT_EQ(page.rows[0].position, hits.positions[5]);
}

// What people type, however the catalogue vocalises and spells it.
TEST(PrayerFinder, FindsVocalisedTextAsPeopleTypeIt) {
  auto catalog = sample();
  PrayerFinder finder(*catalog);
  finder.waitForIndex();
  for (const char* typed : {"الله", "بسم الله", "العالمين", "الرحمن", "رب", "علی", "کتاب"}) {
    EXPECT_FALSE(finder.find({-1}, typed).positions.empty()) << typed;
  }
  // Literal text: wildcards, quotes and markup find only themselves.
  for (const char* literal : {"%", "_", "\"'", "<i>", "\x01\x02"}) {
    EXPECT_TRUE(
        finder.find({-1}, searchTermOf(std::string("zz") + literal, false)).positions.empty())
        << literal;
  }
  // A term of a megabyte is searched, and found nowhere.
  EXPECT_TRUE(finder.find({-1}, std::string(1 << 20, 'x')).positions.empty());
}

TEST(SearchText, MarksAndTatweelAloneAreTooShort) {
  const struct {
    const char* text;
    bool enough;
  } cases[] = {{"ن", false}, {"ـــــ", false}, {"َُِّ", false}, {" نَ ", false},
               {"نو", true}, {"رَبِّ", true},     {"ab", true}};
  for (const auto& c : cases) EXPECT_EQ(isSearchTextLongEnough(c.text), c.enough) << c.text;
}

TEST(MatchHighlight, WrapsTheCataloguesOwnWordsAndNeverItsMarkup) {
  const std::string on(kHighlightOpen);
  const auto highlight = [](std::string_view html, std::string_view term) {
    return highlightMatches(html, foldedReadings(term));
  };
  struct Case {
    std::string html;
    std::string term;
    std::string expected;
  } cases[] = {
      // The stored letters with all their marks, in the stored spelling.
      {"رَبِّ ٱلۡعَٰلَمِينَ", "العالمين", "رَبِّ " + on + "ٱلۡعَٰلَمِينَ</font>"},
      {"عَلِیٌّ", "علي", on + "عَلِیٌّ</font>"},
      // Tags and entities are never matched or cut.
      {"<font color=\"red\">red</font> red", "red",
       "<font color=\"red\">" + on + "red</font></font> " + on + "red</font>"},
      {"a &amp; b amp", "amp", "a &amp; b " + on + "amp</font>"},
      {"<br>برب<br>", "بر", "<br>" + on + "بر</font>ب<br>"},
      // ASCII letters in either case; nothing for an empty term.
      {"Match match", "match", on + "Match</font> " + on + "match</font>"},
      {"text", "", "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(highlight(c.html, c.term), c.expected) << c.html;
}

}  // namespace
}  // namespace zelvaran
