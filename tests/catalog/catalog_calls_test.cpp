// The catalogue's typed calls against plain SQL on the same connection: what
// a group page counts and reads must be what the query it stands for gives,
// whatever the file declared and stored.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_connection.h"
#include "catalog/catalog_statement.h"
#include "tests/support/catalog_query.h"
#include "tests/support/test_catalog.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

// Prayers whose group column holds integers, whole and broken reals, texts
// that look like numbers and texts that do not, and Null.
std::string mixedPrayers(const std::string& groupType) {
  // The declared type decides what SQLite stores, so the same rows give different counts. Under
  // TEXT the 7.0 becomes '7.0' and is not in group 7; with no type the '7' stays a text and is the
  // one left out. The last row's 4294967303 is 2^32 + 7, which would pass for 7 if it were cut to
  // 32 bits.
  return "CREATE TABLE prayergroups2 (id INTEGER, fatherId INTEGER, name TEXT, _order REAL, "
         "feuilleton TEXT);"
         "INSERT INTO prayergroups2 VALUES (7, 0, 'seven', 1, NULL), (8, 0, 'eight', 2, NULL);"
         "CREATE TABLE prayer2 (id INTEGER, groupId " +
         groupType +
         ", _text TEXT, translate TEXT, _order REAL);"
         "INSERT INTO prayer2 VALUES (1, 7, 'a', '', 1), (2, '7', 'b', '', 2), (3, 7.0, 'c', '', "
         "3),"
         "(4, 7.5, 'd', '', 4), (5, 'x', 'e', '', 5), (6, NULL, 'f', '', 6), (7, 8, 'g', '', 7),"
         "(8, ' 7', 'h', '', 8), (9, 8, 'i', 't', 9), (10, 4294967303, 'j', '', 10);";
}

// The reference count. The group goes in as a bare integer literal, so the column's own affinity
// settles the comparison, and count(*) gives a row even when nothing matches, so the field can be
// read without an eof check.
int countBySql(Catalog& catalog, int group) {
  testing::CatalogQuery query(catalog.connection());
  query.setSql("Select count(*) as n from prayer2 Where groupId = " + std::to_string(group));
  query.open();
  return query.fieldInteger("n");
}

TEST(CatalogCalls, PrayerCountsAreWhatACountOfTheGroupGives) {
  for (const std::string type : {"INTEGER", "TEXT", "", "REAL", "NUMERIC", "BIGINT"}) {
    SCOPED_TRACE("group column declared \"" + type + "\"");
    testing::TempDir dir;
    testing::writeSqliteFile(dir.file("info.dat"), mixedPrayers(type));
    auto catalog = Catalog::open(dir.file("info.dat"), {}, testing::jetReader());
    // No prayer is in 0, 99, -1 or the largest int: these must count as zero, and the Null and the
    // 'x' must not turn up under 0.
    for (const int group : {7, 8, 0, 99, -1, 2147483647}) {
      EXPECT_EQ(catalog->prayerCountOfGroup(group), countBySql(*catalog, group)) << group;
    }
  }
}

// Every group row, in the file's order: those outside the tree too.
TEST(CatalogCalls, AllGroupsAreEveryRowInFileOrder) {
  testing::TempDir dir;
  // The file order here is neither the id order nor the _order one. Id 3 comes twice and father 77
  // is no group, so a result that sorted, merged equal ids or walked down from the top groups
  // would differ.
  auto catalog = testing::makeCatalog(
      dir.path(), {{9, 0, "top", 2}, {3, 9, "child", 1}, {5, 77, "orphan", 1}, {3, 0, "again", 3}},
      {});
  std::vector<std::pair<int, std::string>> rows;
  for (const GroupRow& group : catalog->allGroups()) rows.emplace_back(group.id, group.name);
  EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{
                      {9, "top"}, {3, "child"}, {5, "orphan"}, {3, "again"}}));
}

TEST(CatalogCalls, GroupPagesReadTheRowsOfTheirQueryInOrder) {
  testing::TempDir dir;
  std::vector<testing::TestPrayer> prayers;
  // Even ids go to group 3 and odd ones to group 4, 20 prayers each. The sort key is `_order` +
  // id: prayer 6 has 2 + 6 = 8 and comes before prayer 2 with 14 + 2 = 16. Keys can tie, as for
  // prayers 11 and 21 (37 + 11 and 27 + 21, both 48), and ties must fall as in the query.
  for (int i = 1; i <= 40; ++i) {
    // Orders out of id order, so that the order key (not the file) decides.
    prayers.push_back({i, 3 + i % 2, "text " + std::to_string(i), i % 3 ? "t" : "",
                       static_cast<double>((i * 7) % 40)});
  }
  auto catalog = testing::makeCatalog(dir.path(), {{3, 0, "three", 1}, {4, 0, "four", 2}}, prayers);
  for (const int group : {3, 4}) {
    // With 20 rows a group, {18, 5} gets the last two and {20, 5} none. A negative offset reads
    // from the start.
    for (const auto& [offset, limit] : std::vector<std::pair<long long, int>>{
             {0, 500}, {0, 5}, {5, 5}, {18, 5}, {20, 5}, {-3, 2}, {0, 0}, {0, -1}}) {
      SCOPED_TRACE(std::to_string(group) + " from " + std::to_string(offset));
      testing::CatalogQuery query(catalog->connection());
      // The limit is clamped because SQLite takes a negative one as no limit at all, while the
      // call must then read nothing.
      query.setSql("Select * from prayer2 Where groupId=" + std::to_string(group) +
                   " order by `_order` + `id` limit " + std::to_string(std::max(limit, 0)) +
                   " offset " + std::to_string(std::max(offset, 0LL)));
      query.open();
      catalog->forEachPrayerOfGroup(group, offset, limit, [&](const PrayerView& prayer) {
        // Fails on a row more than the query has; it leaves only this callback, not the test. A
        // row too few shows in the eof check after the read.
        ASSERT_FALSE(query.eof());
        EXPECT_EQ(prayer.id, query.fieldInteger("id"));
        EXPECT_EQ(prayer.text, query.fieldText("_text"));
        EXPECT_EQ(prayer.translation, query.fieldText("translate"));
        EXPECT_EQ(prayer.groupIdText, std::to_string(group));
        EXPECT_EQ(prayer.groupId, group);
        query.next();
      });
      EXPECT_TRUE(query.eof());
    }
  }
}

// A statement lent out is never lent again until it is back: a read inside
// another read of the same question, or on another thread, gets its own.
TEST(CatalogCalls, ReadsInsideReadsAndOnTwoThreadsKeepTheirPlace) {
  testing::TempDir dir;
  std::vector<testing::TestPrayer> prayers;
  for (int i = 1; i <= 300; ++i) prayers.push_back({i, 5, "p" + std::to_string(i), "", 1.0 * i});
  auto catalog = testing::makeCatalog(dir.path(), {{5, 0, "five", 1}}, prayers);
  // The limit of 500 is above the 300 prayers, so one call reads the whole group.
  const auto idsOfGroup = [&] {
    std::vector<int> ids;
    catalog->forEachPrayerOfGroup(5, 0, 500, [&](const PrayerView& p) { ids.push_back(p.id); });
    return ids;
  };
  // The size check keeps the later comparisons from agreeing on an empty list.
  const std::vector<int> expected = idsOfGroup();
  ASSERT_EQ(expected.size(), 300u);

  int nestedReads = 0;
  std::vector<int> outer;
  catalog->forEachPrayerOfGroup(5, 0, 500, [&](const PrayerView& p) {
    outer.push_back(p.id);
    // Holds at 100, 200 and 300, hence three nested reads. Were the outer read's statement used
    // again here, the outer ids would repeat or stop early.
    if (p.id % 100 == 0) {
      EXPECT_EQ(idsOfGroup(), expected);
      ++nestedReads;
    }
  });
  EXPECT_EQ(outer, expected);
  EXPECT_EQ(nestedReads, 3);

  // The threads only count mismatches, and the test's own thread judges the sum after joining them
  // all.
  std::atomic<int> mismatches{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (int round = 0; round < 30; ++round) {
        if (idsOfGroup() != expected) ++mismatches;
        if (catalog->prayerCountOfGroup(5) != 300) ++mismatches;
        const std::optional<GroupRow> group = catalog->group(5);  // read once, then known
        if (!group || group->name != "five") ++mismatches;
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// Every value reads as text and as an integer by one set of rules, the pages'
// and the search's alike.
TEST(CatalogCalls, AStatementReadsValuesByOneSetOfRules) {
  testing::TempDir dir;
  auto catalog = testing::makeCatalog(dir.path(), {{1, 0, "one", 1}}, {});
  struct Case {
    const char* value;
    const char* text;
    std::string integer;  // or the error
  };
  const std::string max = std::to_string(std::numeric_limits<int>::max());
  const std::string min = std::to_string(std::numeric_limits<int>::min());
  const auto notAnInteger = [](const std::string& text) {
    return "The value \"" + text + "\" of column \"v\" is not an integer";
  };
  // Reals lose their fraction toward zero and numbers outside int stop at its ends. Null is 0, but
  // an empty text or one with a leading space is an error. A real's text has up to 15 significant
  // digits: 123456789012345.0 is written out, 1e15 needs 16 and takes an exponent.
  const Case cases[] = {
      {"-5", "-5", "-5"},
      {"2.5", "2.5", "2"},
      {"-2.5", "-2.5", "-2"},
      {"1.0", "1", "1"},
      {"1e20", "1e+20", max},
      {"-1e300", "-1e+300", min},
      {"123456789012345.0", "123456789012345", max},
      {"1e15", "1e+15", max},
      {"NULL", "", "0"},
      {"'12'", "12", "12"},
      {"'99999999999'", "99999999999", max},
      {"'x'", "x", notAnInteger("x")},
      {"''", "", notAnInteger("")},
      {"' 3'", " 3", notAnInteger(" 3")},
      {"x'4142'", "AB", notAnInteger("AB")},
      {"9223372036854775807", "9223372036854775807", max},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CatalogStatement statement(catalog->connection().handle(),
                               std::string("Select ") + c.value + " as v");
    ASSERT_TRUE(statement.step());
    std::string scratch;
    EXPECT_EQ(statement.text(0, scratch), c.text);
    std::string integer;
    // The number or the error's message lands in one string, so a single comparison covers both
    // outcomes.
    try {
      integer = std::to_string(statement.integer(0, "v"));
    } catch (const CatalogError& error) {
      integer = error.what();
    }
    EXPECT_EQ(integer, c.integer);
    // The combined read must agree with the two separate ones, down to the error's wording.
    std::string both;
    try {
      const CatalogStatement::TextAndInteger read = statement.textAndInteger(0, scratch, "v");
      both = std::string(read.text) + " " + std::to_string(read.integer);
    } catch (const CatalogError& error) {
      both = std::string(c.text) + " " + error.what();
    }
    EXPECT_EQ(both, std::string(c.text) + " " + c.integer);
    EXPECT_FALSE(statement.step());
  }

  // Only one read-only statement is taken.
  for (const char* refused : {"Select 1; Select 2", "Delete from prayer2", "Select nothing from"}) {
    // Two statements, a write and an incomplete query: each must be refused by the constructor,
    // before any step.
    EXPECT_THROW(CatalogStatement(catalog->connection().handle(), refused), CatalogError)
        << refused;
  }
}

}  // namespace
}  // namespace zelvaran
