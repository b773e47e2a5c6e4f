#include "search/prayer_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "catalog/catalog.h"
#include "text/codec.h"
#include "search/arabic_fold.h"
#include "search/match_highlight.h"
#include "search/search_query.h"
#include "search/search_text.h"

namespace zelvaran {
namespace {

std::unique_ptr<Catalog> sample() {
  return Catalog::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite", {});
}

// Words and pieces of words of the catalogue's own text, vocalised as stored
// and as people type them, two characters and longer, whole words or not.
std::vector<SearchQuery> termsOf(Catalog& catalog, std::size_t count, unsigned seed) {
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
  std::vector<SearchQuery> terms;
  while (terms.size() < count) {
    const std::string& word = words[random() % words.size()];
    const std::size_t characters = codec::codePointCount(word);
    if (characters < 2) continue;
    const std::size_t from = random() % (characters - 1);
    const std::size_t length = 2 + random() % (characters - from - 1);
    const std::size_t begin = codec::byteOffsetOfCodePoint(word, from);
    std::string term =
        word.substr(begin, codec::byteOffsetOfCodePoint(word, from + length) - begin);
    if (random() % 3 == 0) term = word;  // the whole word, marks and all
    terms.push_back(SearchQuery::of(term, random() % 4 == 0));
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
  for (const SearchQuery& query : termsOf(*catalog, 300, 7)) {
    for (const auto& scope : scopes) {
      const SearchHits byScan = scanning.find(scope, query);
      const SearchHits byIndex = indexed.find(scope, query);
      ASSERT_EQ(byIndex.positions, byScan.positions)
          << "'" << (query.empty() ? "" : query.readings[0]) << "'";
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
  const SearchHits hits = finder.find({-1}, SearchQuery::of("العالمين", false));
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
    EXPECT_FALSE(finder.find({-1}, SearchQuery::of(typed, false)).positions.empty()) << typed;
  }
  // Literal text: wildcards, quotes and markup find only themselves.
  for (const char* literal : {"%", "_", "\"'", "<i>", "\x01\x02"}) {
    EXPECT_TRUE(
        finder.find({-1}, SearchQuery::of(std::string("zz") + literal, false)).positions.empty())
        << literal;
  }
  // A term of a megabyte is searched, and found nowhere, whole or not.
  for (bool exact : {false, true}) {
    const SearchQuery huge = SearchQuery::of(std::string(1 << 20, 'x'), exact);
    EXPECT_TRUE(finder.find({-1}, huge).positions.empty());
  }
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
  const auto highlight = [](std::string_view html, std::string_view term, bool exact) {
    return highlightMatches(html, SearchQuery::of(term, exact));
  };
  struct Case {
    std::string html;
    std::string term;
    std::string expected;
    bool exact = false;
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
      // Whole words: the words, not the spaces around them, and no word
      // inside another.
      {"ربنا رب<br>رَبِّ،", "رب", "ربنا " + on + "رب</font><br>" + on + "رَبِّ</font>،", true},
      {"ذَٰلِكَ  ٱلۡكِتَٰبُ لَا", "ذلك الكتاب", on + "ذَٰلِكَ  ٱلۡكِتَٰبُ</font> لَا", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(highlight(c.html, c.term, c.exact), c.expected) << c.html;
  }
  // The first match, for a snippet: past the markup, in the text's bytes.
  const std::string html = "<b>a</b> رَبَّنَا رَبِّ";
  const std::optional<ByteRange> first = firstMatch(html, SearchQuery::of("رب", true));
  ASSERT_TRUE(first);
  EXPECT_EQ(html.substr(first->begin, first->end - first->begin), "رَبِّ");
  EXPECT_FALSE(firstMatch(html, SearchQuery::of("xyz", false)));
}

}  // namespace
}  // namespace zelvaran

namespace zelvaran {
namespace {

// What no caller hears of goes to the diagnostics the finder was given: the
// index's build time, or why the catalogue could not be read for it.
TEST(PrayerFinderDiagnostics, TellHowTheIndexBuildWent) {
  std::vector<std::string> told;
  const Diagnostics collect = [&](std::string_view message) { told.emplace_back(message); };
  auto catalog = sample();
  PrayerFinder finder(*catalog, PrayerFinder::IndexBuild::OnRequest, collect);
  finder.buildIndex();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("search index built in ", 0), 0u) << told[0];

  CatalogSettings broken;
  broken.textField = "no_such_column";
  auto unreadable =
      Catalog::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite", broken);
  told.clear();
  PrayerFinder failing(*unreadable, PrayerFinder::IndexBuild::OnRequest, collect);
  failing.buildIndex();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("search index not built: ", 0), 0u) << told[0];
  EXPECT_NE(told[0].find("no_such_column"), std::string::npos) << told[0];
  EXPECT_FALSE(failing.indexReady());
}

}  // namespace
}  // namespace zelvaran
