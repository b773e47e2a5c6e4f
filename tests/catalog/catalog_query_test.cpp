/*
 * Runs SQL through testing::CatalogQuery and compares what comes back with the rows that
 * testing::sampleCatalog() describes. The CatalogQueryForms tests run on the Jet sample and again
 * on the SQLite one: described() filters and sorts the described rows in C++, and expectRows()
 * reads the open result to its end beside them. A query goes through setSql, then bindText if the
 * statement has a parameter, then open, and only then is it read and moved. CatalogQueryRules
 * needs no description, as it states expected values outright on the SQLite sample, and the last
 * test covers how long a lent statement lives.
 */
#include "tests/support/catalog_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>

#include "catalog/catalog_connection.h"
#include "tests/catalog/catalog_fixtures.h"
#include "tests/support/test_catalog.h"
#include "text/codec.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

using testing::JsonCell;
using testing::JsonTable;
using Row = std::vector<JsonCell>;

// A cell as fieldText should give it: windows-1256, numbers in decimal.
std::string shown(const JsonCell& cell) {
  if (auto* integer = std::get_if<std::int64_t>(&cell)) return std::to_string(*integer);
  if (auto* real = std::get_if<double>(&cell)) {
    // to_chars without a precision writes the shortest text that reads back as the same double, so
    // 2.5 gives "2.5" and 1.0 gives "1". It adds no terminating zero, hence the string is built
    // from the returned end pointer.
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, *real).ptr);
  }
  if (auto* text = std::get_if<std::string>(&cell)) return std::string(*text);
  // A cell that holds none of the three types shows as "", which is also what fieldText gives for
  // Null.
  return "";
}

// Sort keys may be stored as integers or as reals. Any other cell makes std::get throw, so a bad
// key ends the test instead of sorting as zero.
double number(const JsonCell& cell) {
  if (auto* integer = std::get_if<std::int64_t>(&cell)) return static_cast<double>(*integer);
  return std::get<double>(cell);
}

// The described rows that pass keep, in natural order, then stably sorted by
// key when one is given.
std::vector<Row> described(const std::string& table, const std::function<bool(const Row&)>& keep,
                           const std::function<double(const Row&)>& key = nullptr) {
  std::vector<Row> rows;
  for (const Row& row : testing::sampleCatalog().table(table).rows) {
    if (keep(row)) rows.push_back(row);
  }
  if (key) {
    // Rows with equal keys stay in natural order, so the tests expect the query to return ties in
    // that order too.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return key(a) < key(b); });
  }
  return rows;
}

// Reads the open result the way the pages do and compares the named columns.
void expectRows(testing::CatalogQuery& query, const std::string& table,
                const std::vector<Row>& rows, const std::vector<std::string>& columns) {
  SCOPED_TRACE(query.sqlText());
  // The total must be known before the first row is read. ASSERT leaves only this helper; the
  // calling test carries on.
  ASSERT_EQ(query.recordCount(), static_cast<int>(rows.size()));
  const JsonTable& description = testing::sampleCatalog().table(table);
  // The query has to stand on its first row here and is left at the end, so a caller must open it
  // again before reading it once more.
  for (const Row& row : rows) {
    ASSERT_FALSE(query.eof());
    for (const std::string& column : columns) {
      EXPECT_EQ(query.fieldText(column), shown(row[description.column(column)]))
          << column << " of " << shown(row[0]);
    }
    query.next();
  }
  EXPECT_TRUE(query.eof());
}

// The parameter is the path of a sample file. Each test gets its own fixture object, and with it a
// fresh connection. The static helpers look columns up by name in the described tables.
class CatalogQueryForms : public ::testing::TestWithParam<std::string> {
 protected:
  // Throws when the cell is not an integer, Null included, so a described row without such a key
  // would stop the test and not be silently left out.
  static std::int64_t integer(const Row& row, const char* column, const char* table) {
    return std::get<std::int64_t>(row[testing::sampleCatalog().table(table).column(column)]);
  }
  static std::int64_t fatherOf(const Row& row) { return integer(row, "fatherId", "prayergroups2"); }
  static std::int64_t groupOf(const Row& row) { return integer(row, "groupId", "prayer2"); }
  static double order(const Row& row, const char* table) {
    return number(row[testing::sampleCatalog().table(table).column("_order")]);
  }

  // The Jet reader is handed over for both paths; the SQLite sample also opens without it, as
  // CatalogQueryRules does.
  std::unique_ptr<CatalogConnection> connection =
      CatalogConnection::open(GetParam(), testing::jetReader());
};

TEST_P(CatalogQueryForms, GroupListsMenuAndChildProbe) {
  testing::CatalogQuery query(*connection);
  // Form 1: top-level groups by _order + id.
  query.setSql("Select * from prayergroups2 Where fatherId = 0 order by `_order` +id");
  query.open();
  // The key is the sum of the two columns, not a sort by one and then the other: _order 1 with id
  // 8 gives 9 and comes after _order 3 with id 5, which gives 8.
  expectRows(
      query, "prayergroups2",
      described(
          "prayergroups2", [](const Row& r) { return fatherOf(r) == 0; },
          [](const Row& r) { return order(r, "prayergroups2") + std::get<std::int64_t>(r[0]); }),
      {"name", "id"});

  for (const std::int64_t n : {0, 7, 8, 20, 40, 12, 999}) {
    // Form 2: one menu level, by _order alone.
    testing::CatalogQuery level(*connection);
    level.setSql("Select * from prayergroups2 where fatherId=" + std::to_string(n) +
                 " order by `_order`");
    level.open();
    const auto children = described(
        "prayergroups2", [&](const Row& r) { return fatherOf(r) == n; },
        [](const Row& r) { return order(r, "prayergroups2"); });
    // This pass reads the ids as integers, the way expectRows does not. It uses up the result, so
    // the statement is set and opened again below for the text comparison.
    for (const Row& child : children) {
      EXPECT_EQ(level.fieldInteger("id"), std::get<std::int64_t>(child[0]));
      level.next();
    }
    level.setSql("Select * from prayergroups2 where fatherId=" + std::to_string(n) +
                 " order by `_order`");
    level.open();
    expectRows(level, "prayergroups2", children, {"name", "id"});

    // Form 3: the child probe.
    query.setSql("Select * from prayergroups2 where fatherId=" + std::to_string(n));
    query.open();
    // The probe only asks whether there are children, so the count is enough and no order is
    // compared.
    EXPECT_EQ(query.recordCount(), static_cast<int>(children.size())) << n;
  }
}

TEST_P(CatalogQueryForms, PagePrayers) {
  testing::CatalogQuery query(*connection);
  // Form 4a.
  query.setSql("Select * from prayer2 Where 1=2");
  query.open();
  EXPECT_EQ(query.recordCount(), 0);
  EXPECT_TRUE(query.eof());
  // A known column reads as "" when there is no row; an unknown one would throw even here.
  EXPECT_EQ(query.fieldText("_text"), "");

  // Form 4b: one prayer, the longest text of the sample among them.
  for (const std::int64_t id : {7001, 80282, 80255, 1}) {
    query.setSql("Select * from prayer2 Where id=" + std::to_string(id));
    query.open();
    // If the description has no row with this id, described() is empty and expectRows wants a
    // count of 0 and eof at once.
    expectRows(
        query, "prayer2",
        described("prayer2", [&](const Row& r) { return std::get<std::int64_t>(r[0]) == id; }),
        {"id", "groupId", "_text", "translate", "_order"});
  }

  // Form 4d, paged as the page builder does: moveBy to the page, then at most
  // a page of rows.
  const int pageSize = 25;
  for (const std::int64_t g : {7, 80, 60, 20, 43}) {
    const auto rows = described(
        "prayer2", [&](const Row& r) { return groupOf(r) == g; },
        [](const Row& r) { return order(r, "prayer2") + std::get<std::int64_t>(r[0]); });
    // Rounds up: 26 rows give (26 + 24) / 25 = 2 pages. No rows would give 0, so max keeps one
    // page. The loop goes one page further to try a page past the end.
    const int pages = std::max<int>(1, (static_cast<int>(rows.size()) + pageSize - 1) / pageSize);
    for (int page = 1; page <= pages + 1; ++page) {
      SCOPED_TRACE("group " + std::to_string(g) + " page " + std::to_string(page));
      query.setSql("Select * from prayer2 Where groupId=" + std::to_string(g) +
                   " order by `_order` + `id`");
      query.open();
      ASSERT_EQ(query.recordCount(), static_cast<int>(rows.size()));
      // Moves from the first row, which is why each page opens the query anew: page 1 moves by 0,
      // page 3 by 50.
      query.moveBy((page - 1) * pageSize);
      for (std::size_t i = static_cast<std::size_t>((page - 1) * pageSize);
           i < rows.size() && i < static_cast<std::size_t>(page * pageSize); ++i) {
        ASSERT_FALSE(query.eof());
        for (const char* column : {"groupId", "_text", "translate"}) {
          EXPECT_EQ(query.fieldText(column),
                    shown(rows[i][testing::sampleCatalog().table("prayer2").column(column)]));
        }
        query.next();
      }
      // Holds on the last page and beyond. With 50 rows, page 2 reads the last row and must be at
      // the end; with 51, page 2 leaves one row and nothing is checked.
      if (page * pageSize >= static_cast<int>(rows.size())) {
        EXPECT_TRUE(query.eof());
      }
    }
  }
}

// Form 4c: the search, a bound LIKE pattern over a list of groups (or all of
// them), in natural order: with the index on the group column the search asks
// for rowid order, which is the file's row order.
TEST_P(CatalogQueryForms, SearchKeepsNaturalOrder) {
  const std::string term = "\u067E\u0631\u0648\u0631\u062F\u06AF\u0627\u0631";  // "Lord"
  // Cells 2 and 3 stand for _text and translate. A byte-wise find agrees with LIKE here because
  // LIKE ignores case only for ASCII letters, and the term has neither those nor the wildcards %
  // and _.
  const auto contains = [&](const Row& r) {
    return std::get<std::string>(r[2]).find(term) != std::string::npos ||
           std::get<std::string>(r[3]).find(term) != std::string::npos;
  };
  // Pairs a piece of SQL with the same condition in C++; the two must be changed together.
  struct Scope {
    std::string sql;
    std::function<bool(std::int64_t)> holds;
  };
  const Scope scopes[] = {
      {"", [](std::int64_t) { return true; }},
      // Natural order puts groups 11 and 12 before 9 and 10, unlike their ids.
      {"groupId in (12,9,11,10,80) and ",
       [](std::int64_t g) { return (g >= 9 && g <= 12) || g == 80; }},
  };
  for (const Scope& scope : scopes) {
    testing::CatalogQuery query(*connection);
    // The brackets around the two LIKE tests matter: "and" binds tighter than "or", so without
    // them a match in translate would count in groups outside the scope. The scope's text ends in
    // "and " to fit in front.
    query.setSql("Select * from prayer2 Where " + scope.sql +
                 "(_text like ?1 or translate like ?1) order by rowid");
    // One binding serves both uses of ?1. It comes before open, which refuses a statement whose
    // parameter is unbound.
    query.bindText(std::string("%" + term + "%"));
    query.open();
    const auto rows =
        described("prayer2", [&](const Row& r) { return scope.holds(groupOf(r)) && contains(r); });
    // Guards against a comparison of two nearly empty lists, which would say little about order.
    ASSERT_GT(rows.size(), 10u);
    expectRows(query, "prayer2", rows, {"id", "groupId"});
  }
}

TEST_P(CatalogQueryForms, FootnoteSubGroupsBreadcrumbAndScopeWalk) {
  testing::CatalogQuery query(*connection);
  // Form 5: the footnote; Null and a missing group give "".
  for (const std::int64_t g : {7, 10, 80, -1}) {
    query.setSql("Select * from prayergroups2 Where id=" + std::to_string(g));
    query.open();
    const auto rows =
        described("prayergroups2", [&](const Row& r) { return std::get<std::int64_t>(r[0]) == g; });
    // Cell 4 is feuilleton. For an id without a row the query is at its end and fieldText itself
    // gives the "".
    EXPECT_EQ(query.fieldText("feuilleton"), rows.empty() ? "" : shown(rows[0][4])) << g;
  }
  EXPECT_NE(query.sqlText(), "");

  // Form 6: the sub-groups, by _order.
  query.setSql("");
  EXPECT_EQ(query.sqlText(), "");
  query.setSql("Select * from prayergroups2 Where fatherId=20 order by `_order`");
  query.open();
  expectRows(query, "prayergroups2",
             described(
                 "prayergroups2", [](const Row& r) { return fatherOf(r) == 20; },
                 [](const Row& r) { return order(r, "prayergroups2"); }),
             {"id", "name"});

  // Form 7: the breadcrumb walks up from group 12 to the top.
  std::vector<std::string> trail;
  // The id travels as text: each step's fatherId goes into the next statement, until "0", the
  // father of top-level groups.
  for (std::string g = "12"; g != "0";) {
    testing::CatalogQuery step(*connection);
    step.setSql("Select * from prayergroups2 Where id = " + g);
    step.open();
    // Also stops the walk at a missing group. There fieldText would give "", which is never "0",
    // and the next statement would end after "id =".
    ASSERT_EQ(step.recordCount(), 1);
    trail.push_back(step.fieldText("id") + ":" + step.fieldText("name"));
    g = step.fieldText("fatherId");
  }
  const auto name = [](std::int64_t id) {
    return std::to_string(id) + ":" +
           shown(testing::sampleCatalog().table("prayergroups2").rowWithId(id)[2]);
  };
  EXPECT_EQ(trail, (std::vector<std::string>{name(12), name(8), name(7)}));

  // Form 8: the search scope walks down in natural order.
  std::vector<std::int64_t> walked;
  // A std::function captured by reference lets the lambda call itself. Every level keeps its own
  // step open on the shared connection and must find its place again after the deeper levels have
  // run. Each group is noted before its children, so 11 and 12 follow 8 before 9 and 10 come.
  const std::function<void(std::int64_t)> walk = [&](std::int64_t g) {
    testing::CatalogQuery step(*connection);
    step.setSql("Select * from prayergroups2 Where fatherId = " + std::to_string(g));
    step.open();
    for (; !step.eof(); step.next()) {
      walked.push_back(step.fieldInteger("id"));
      walk(step.fieldInteger("id"));
    }
  };
  walk(7);
  EXPECT_EQ(walked, (std::vector<std::int64_t>{8, 11, 12, 9, 10}));
}

// The test names depend on the position in Values: index 0 is the Jet path, so reordering the
// paths would swap the names.
INSTANTIATE_TEST_SUITE_P(SampleFiles, CatalogQueryForms,
                         ::testing::Values(testing::sampleJetPath(), testing::sampleSqlitePath()),
                         [](const auto& info) { return info.index == 0 ? "Jet" : "Sqlite"; });

// The reading rules, on values chosen for them.
class CatalogQueryRules : public ::testing::Test {
 protected:
  std::unique_ptr<CatalogConnection> connection =
      CatalogConnection::open(testing::sampleSqlitePath());
  // Declared after connection because it is built from it: members are made in this order and
  // destroyed in reverse, so the query goes before its connection.
  testing::CatalogQuery query{*connection};
};

TEST_F(CatalogQueryRules, ValuesNullsAndReadsWithoutARow) {
  EXPECT_EQ(query.sqlText(), "");
  EXPECT_TRUE(query.eof());
  EXPECT_EQ(query.fieldText("id"), "");  // nothing open yet
  EXPECT_EQ(query.fieldInteger("id"), 0);

  // One row with a column for each kind of value: integer, real with and without a fraction, Null,
  // and text that is a number.
  query.setSql("Select -5 as n, 2.5 as r, 1.0 as w, -2.0 as m, NULL as z, '12' as t");
  query.open();
  EXPECT_EQ(query.fieldText("n"), "-5");
  EXPECT_EQ(query.fieldText("r"), "2.5");
  EXPECT_EQ(query.fieldText("w"), "1");
  EXPECT_EQ(query.fieldText("m"), "-2");
  // Null reads as "" and as 0, so a caller cannot tell it from empty text or a real zero.
  EXPECT_EQ(query.fieldText("z"), "");
  EXPECT_EQ(query.fieldInteger("z"), 0);
  EXPECT_EQ(query.fieldInteger("n"), -5);
  // The fraction is dropped, 2.5 to 2, and the text '12' converts, whereas text that is no integer
  // throws.
  EXPECT_EQ(query.fieldInteger("r"), 2);
  EXPECT_EQ(query.fieldInteger("t"), 12);
  EXPECT_EQ(query.fieldText("N"), "-5");  // names ignore case
  query.next();
  EXPECT_TRUE(query.eof());
  EXPECT_EQ(query.fieldText("n"), "");
  EXPECT_EQ(query.fieldInteger("n"), 0);

  // setSql closes the result.
  query.setSql("Select 1 as one");
  // The new statement would give one row, but it has not run: only open does that.
  EXPECT_EQ(query.recordCount(), 0);
  EXPECT_TRUE(query.eof());
}

TEST_F(CatalogQueryRules, MoveByAndNext) {
  query.setSql("Select * from prayer2 Where groupId=12 order by `_order` + `id`");
  query.open();
  ASSERT_EQ(query.recordCount(), 5);
  query.moveBy(0);
  EXPECT_EQ(query.fieldText("id"), "12001");
  // A negative step on the first row stays there.
  query.moveBy(-3);
  EXPECT_EQ(query.fieldText("id"), "12001");
  // Counts from the current row: three on from 12001 is 12004. Two calls of next then pass 12005
  // and reach the end, where further calls change nothing.
  query.moveBy(3);
  EXPECT_EQ(query.fieldText("id"), "12004");
  query.next();
  EXPECT_EQ(query.fieldText("id"), "12005");
  query.next();
  EXPECT_TRUE(query.eof());
  query.next();
  EXPECT_TRUE(query.eof());
  EXPECT_EQ(query.recordCount(), 5);

  query.open();  // reopening starts at the first row again
  // Five steps over five rows land just past the last one; a far larger step ends in the same
  // state.
  query.moveBy(5);
  EXPECT_TRUE(query.eof());
  query.open();
  query.moveBy(1000000);
  EXPECT_TRUE(query.eof());
}

TEST_F(CatalogQueryRules, UnknownColumnsAndRefusedStatementsAreErrors) {
  query.setSql("Select * from prayer2 Where 1=2");
  query.open();
  EXPECT_THROW(query.fieldText("nosuch"), CatalogError);  // even without a row
  query.setSql("Select * from prayer2 Where id=7001");
  query.open();
  EXPECT_THROW(query.fieldText("nosuch"), CatalogError);
  EXPECT_THROW(query.fieldInteger("nosuch"), CatalogError);
  EXPECT_THROW(query.fieldInteger("_text"), CatalogError);  // not an integer

  // Each must fail in open, since setSql stands outside the EXPECT_THROW: an unknown table, a
  // quoted unknown column (which SQLite may otherwise take as a string), a misspelt keyword, a
  // write, a write behind a harmless Select, and an unbound parameter.
  for (const char* refused :
       {"Select * from nosuch", "Select * from prayer2 Where \"nosuch\" = 1",
        "Selct * from prayer2", "Delete from prayer2", "Select 1; Delete from prayer2",
        "Select * from prayer2 Where id=?1"}) {
    query.setSql(refused);
    EXPECT_THROW(query.open(), CatalogError) << refused;
  }
  // The same query object works again after the refusals, and the full count shows that neither
  // Delete ran.
  query.setSql("Select count(*) as n from prayer2");
  query.open();
  EXPECT_EQ(query.fieldText("n"), "493");
}

}  // namespace
}  // namespace zelvaran

namespace zelvaran {
namespace {

// A statement lent out when its connection goes is given back safely later,
// and the database closes then (AddressSanitizer sees no use after free and
// no leak).
TEST(StatementCache, ALeaseMayOutliveItsConnection) {
  std::unique_ptr<CatalogConnection> connection =
      CatalogConnection::open(testing::sampleSqlitePath());
  // Held on the heap so that the test decides when it ends. The statement has been stepped to its
  // row but not run to completion when the connection goes.
  auto lease = std::make_unique<StatementCache::Lease>(
      connection->statements().lend("SELECT count(*) FROM prayer2"));
  EXPECT_EQ(connection->statements().lentOut(), 1);
  ASSERT_TRUE((*lease)->step());
  EXPECT_EQ((*lease)->integerValue(0), 493);
  connection.reset();
  lease.reset();
}

}  // namespace
}  // namespace zelvaran
