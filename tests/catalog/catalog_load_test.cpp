// Loading the sample catalogue through libmdb and SQLite, and what the store
// then holds.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "catalog/catalog_connection.h"
#include "catalog/catalog_settings.h"
#include "import/child_reader.h"
#include "import/sqlite_reader.h"
#include "jet_reader/jet_reader.h"
#include "places/catalog_location.h"
#include "tests/catalog/catalog_fixtures.h"
#include "tests/support/catalog_query.h"
#include "tests/support/test_catalog.h"
#include "text/codec.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

using testing::CollectingSink;
using testing::JsonCell;
using testing::sampleCatalog;

const std::array<std::string, 2> kTables = {"prayergroups2", "prayer2"};

// Every row of the description, in its (natural) order, every column with its
// kind and value. Null and the empty text stay apart: the Jet reader tells
// them apart in memos, and no Text(255) value of the sample is either.
void expectSameAsDescription(const CollectingSink& sink) {
  ASSERT_EQ(sink.tables.size(), 2u);
  EXPECT_EQ(sampleCatalog().table("prayergroups2").rows.size(), 21u);
  EXPECT_EQ(sampleCatalog().table("prayer2").rows.size(), 493u);
  for (const testing::JsonTable& loaded : sink.tables) {
    const testing::JsonTable& described = sampleCatalog().table(loaded.name);
    EXPECT_EQ(loaded.columns, described.columns) << loaded.name;
    ASSERT_EQ(loaded.rows.size(), described.rows.size()) << loaded.name;
    for (std::size_t r = 0; r < loaded.rows.size(); ++r) {
      ASSERT_EQ(loaded.rows[r], described.rows[r]) << loaded.name << " row " << r;
    }
  }
}

TEST(CatalogReaders, JetSampleReadsInAChildProcessAsDescribed) {
  CollectingSink sink;
  const std::string path = testing::sampleJetPath();
  readInChildProgram(path, {jetReaderProgram(executableDirectory()), path, kTables[0], kTables[1]},
                     sink);
  expectSameAsDescription(sink);
  // Long integers, doubles, text and memo.
  using K = ValueKind;
  EXPECT_EQ(sink.kinds[0], (std::vector<K>{K::Integer, K::Integer, K::Text, K::Real, K::Text}));
  EXPECT_EQ(sink.kinds[1], (std::vector<K>{K::Integer, K::Integer, K::Text, K::Text, K::Real}));
}

TEST(CatalogReaders, SqliteSampleReadsAsDescribed) {
  CollectingSink sink;
  readSqliteTables(testing::sampleSqlitePath(), kTables, sink);
  expectSameAsDescription(sink);
}

// A SQLite catalogue in WAL mode, under a name with the characters a URI
// gives meaning to, reads whole and leaves nothing beside it: no -wal, -shm
// or journal in a folder that is not ours.
TEST(CatalogReaders, SqliteCatalogueIsReadWithoutWritingBesideIt) {
  for (const char* name : {"info.sqlite", "a ?b#c%41 &d=.sqlite"}) {
    SCOPED_TRACE(name);
    testing::TempDir dir;
    const std::string path = dir.file(name);
    std::filesystem::copy_file(testing::sampleSqlitePath(), path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    CollectingSink sink;
    readSqliteTables(path, kTables, sink);
    expectSameAsDescription(sink);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{name});
  }
}

// libmdb cuts a text at its bind size; the reader fits the size to each value,
// so even a bind size far below the longest memo (2,251 bytes) loses nothing.
TEST(CatalogReaders, MemosArriveWholeWhateverTheBindSize) {
  CollectingSink sink;
  readJetTables(testing::sampleJetPath(), std::span(kTables).subspan(1), sink, 64);
  const testing::JsonTable& described = sampleCatalog().table("prayer2");
  ASSERT_EQ(sink.tables.at(0).rows.size(), described.rows.size());
  const std::size_t text = described.column("_text");
  std::size_t longest = 0;
  for (std::size_t r = 0; r < described.rows.size(); ++r) {
    EXPECT_EQ(sink.tables[0].rows[r][text], described.rows[r][text]) << "row " << r;
    longest = std::max(longest, std::get<std::string>(described.rows[r][text]).size());
  }
  EXPECT_EQ(longest, 2251u);
}

// What the store keeps: every column with its storage class, and texts as the
// reader shows them (through windows-1256 and back).
TEST(CatalogStore, KeepsTypesAndTheTextThatPagesShow) {
  for (const std::string& path : {testing::sampleJetPath(), testing::sampleSqlitePath()}) {
    SCOPED_TRACE(path);
    auto connection = CatalogConnection::open(path, testing::jetReader());
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection->handle(),
                                 "SELECT typeof(id), typeof(groupId), typeof(_text), "
                                 "typeof(translate), typeof(_order), _text FROM prayer2",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    const testing::JsonTable& described = sampleCatalog().table("prayer2");
    std::size_t r = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto column = [&](int c) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
      };
      ASSERT_LT(r, described.rows.size());
      EXPECT_EQ(column(0) + column(1) + column(2) + column(3) + column(4),
                "integerintegertexttextreal");
      const std::string& original = std::get<std::string>(described.rows[r][2]);
      EXPECT_EQ(column(5), std::string(std::string(original))) << "row " << r;
      ++r;
    }
    sqlite3_finalize(statement);
    EXPECT_EQ(r, described.rows.size());

    // Null stays Null (group 10 has no footnote), an empty memo stays empty.
    testing::CatalogQuery query(*connection);
    query.setSql(
        "Select (Select typeof(feuilleton) from prayergroups2 where id=10) as f, "
        "(Select typeof(translate) || length(translate) from prayer2 where id=80001) as t");
    query.open();
    EXPECT_EQ(query.fieldText("f"), "null");
    EXPECT_EQ(query.fieldText("t"), "text0");
  }
}

// Text is kept exactly as the file holds it: Persian and Arabic yeh stay
// apart, Quranic marks stay (the search folds both sides instead), and bytes
// that are not text read as U+FFFD.
TEST(CatalogStore, TextIsKeptAsStoredAndBadBytesBecomeReplacements) {
  testing::TempDir dir;
  const std::string path = dir.file("info.dat");
  testing::writeSqliteFile(
      path, std::string(testing::kGroupsTable) + testing::kPrayersTable +
                "INSERT INTO prayer2 VALUES (1, 7, 'ٱلۡعَٰلَمِينَ', 'عل\u06CC', 1);"
                "INSERT INTO prayer2 VALUES (2, 7, CAST(X'61FF62' AS TEXT), 'عل\u064A', 2);");
  auto connection = CatalogConnection::open(path, testing::jetReader());
  testing::CatalogQuery query(*connection);
  query.setSql("Select * from prayer2 order by rowid");
  query.open();
  EXPECT_EQ(query.fieldText("_text"), "ٱلۡعَٰلَمِينَ");
  EXPECT_EQ(query.fieldText("translate"), "عل\u06CC");
  query.next();
  EXPECT_EQ(query.fieldText("_text"), "a\uFFFDb");
  EXPECT_EQ(query.fieldText("translate"), "عل\u064A");
}

// Converted into a file, the catalogue reads as it does from memory; a file
// that cannot be written fails as the file's fault (the catalogue is then
// converted in memory), a bad catalogue as its own.
TEST(CatalogStore, ConvertsIntoAFileAndTellsItsFailuresFromTheCatalogues) {
  testing::TempDir dir;
  const std::string lacksPrayers = dir.file("groups-only.dat");
  testing::writeSqliteFile(lacksPrayers, testing::kGroupsTable);
  const std::string prayerCount =
      "Select count(*) || ':' || total(length(_text)) as summary from prayer2";
  const auto inMemory = CatalogConnection::open(testing::sampleJetPath(), testing::jetReader());
  testing::CatalogQuery expected(*inMemory);
  expected.setSql(prayerCount);
  expected.open();

  struct Case {
    std::string catalogue, databaseFile;
    enum { opens, fileFails, catalogueFails } outcome;
  };
  for (const Case& c : {Case{testing::sampleJetPath(), dir.file("sample.db"), Case::opens},
                        Case{testing::sampleJetPath(), "/dev/full", Case::fileFails},
                        Case{lacksPrayers, dir.file("groups-only.db"), Case::catalogueFails}}) {
    SCOPED_TRACE(c.catalogue + " into " + c.databaseFile);
    const auto open = [&] {
      return CatalogConnection::open(c.catalogue, CatalogSettings{}, testing::jetReader(),
                                     c.databaseFile);
    };
    if (c.outcome == Case::fileFails) {
      EXPECT_THROW(open(), StoreFileError);
      continue;
    }
    if (c.outcome == Case::catalogueFails) {
      try {
        open();
        ADD_FAILURE() << "a catalogue without prayers opened";
      } catch (const StoreFileError& failure) {
        ADD_FAILURE() << "blamed on the file: " << failure.what();
      } catch (const CatalogError& failure) {
        EXPECT_NE(std::string(failure.what()).find("it has no table prayer2"), std::string::npos)
            << failure.what();
      }
      continue;
    }
    const auto connection = open();
    testing::CatalogQuery query(*connection);
    query.setSql(prayerCount);
    query.open();
    EXPECT_EQ(query.fieldText("summary"), expected.fieldText("summary"));
    struct stat status {};
    ASSERT_EQ(::stat(c.databaseFile.c_str(), &status), 0);
    EXPECT_GT(status.st_size, 0);
  }
}

}  // namespace
}  // namespace zelvaran
