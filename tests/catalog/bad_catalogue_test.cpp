// Files that are no usable catalogue: each ends in a CatalogError that names
// the file and what is wrong, never in a crash or a hang.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "catalog/catalog_connection.h"
#include "import/child_reader.h"
#include "tests/catalog/catalog_fixtures.h"
#include "tests/support/catalog_query.h"
#include "tests/support/test_catalog.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

using testing::TempDir;

// Under AddressSanitizer a crash is caught and reported by the sanitizer, and
// the process then exits instead of dying of its signal.
#ifdef __SANITIZE_ADDRESS__
constexpr const char* kCrashed = "the reading process ended early (exit status 1)";
#else
constexpr const char* kCrashed = "the reader crashed (Segmentation fault)";
#endif

using testing::kGroupsTable;
using testing::kPrayersTable;

// The sample Jet file with one UTF-16 name in its table catalogue changed.
std::string renamedJet(const std::string& from, const std::string& to) {
  std::string bytes = testing::readBytes(testing::sampleJetPath());
  const auto utf16 = [](const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  const std::size_t at = bytes.find(utf16(from));
  if (at == std::string::npos) throw std::runtime_error("name not found: " + from);
  bytes.replace(at, from.size() * 2, utf16(to));
  return bytes;
}

struct BadCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* expected;  // part of the message, after the file's path
};

TEST(BadCatalogue, EachEndsInAClearError) {
  const std::string sample = testing::readBytes(testing::sampleJetPath());
  const std::vector<BadCase> cases = {
      {"missing", [](const std::string&) {}, "does not exist"},
      {"empty", [](const std::string& p) { testing::writeBytes(p, ""); }, "is empty"},
      {"directory", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }, "is a directory"},
      {"random bytes",
       [](const std::string& p) {
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(random());
         testing::writeBytes(p, bytes);
       },
       "is neither a Jet 4 nor a SQLite database"},
      {"Jet cut to 64 KB",
       [&](const std::string& p) { testing::writeBytes(p, sample.substr(0, 65536)); },
       "table prayergroups2 is damaged or cut short"},
      {"Jet cut inside a page",
       [&](const std::string& p) { testing::writeBytes(p, sample.substr(0, 100000)); },
       "is damaged: its size (100000 bytes) is not a whole number of 4096-byte pages"},
      {"Jet whose prayer2 definition crashes libmdb",
       [&](const std::string& p) {
         std::string bytes = sample;
         bytes[30 * 4096 + 0x37] = static_cast<char>(215);
         testing::writeBytes(p, bytes);
       },
       kCrashed},
      {"Jet 3 header",
       [&](const std::string& p) {
         std::string bytes = sample;
         bytes[0x14] = 0;
         testing::writeBytes(p, bytes);
       },
       "is a Jet 3 database"},
      {"Jet without prayer2",
       [](const std::string& p) { testing::writeBytes(p, renamedJet("prayer2", "prayer3")); },
       "has no table prayer2"},
      {"Jet without prayergroups2",
       [](const std::string& p) {
         testing::writeBytes(p, renamedJet("prayergroups2", "prayergroups3"));
       },
       "has no table prayergroups2"},
      {"SQLite without prayer2",
       [](const std::string& p) { testing::writeSqliteFile(p, kGroupsTable); },
       "has no table prayer2"},
      {"SQLite without prayergroups2",
       [](const std::string& p) { testing::writeSqliteFile(p, kPrayersTable); },
       "has no table prayergroups2"},
      {"SQLite without fatherId",
       [](const std::string& p) {
         testing::writeSqliteFile(
             p, std::string("CREATE TABLE prayergroups2 (id INTEGER, name TEXT);") + kPrayersTable);
       },
       "table prayergroups2 has no column fatherId"},
      {"SQLite header on garbage",
       [](const std::string& p) {
         testing::writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(4096, 'x'));
       },
       "file is not a database"},
  };
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.name);
    TempDir dir;
    const std::string path = dir.file("info.dat");
    bad.make(path);
    try {
      CatalogConnection::open(path, testing::jetReader());
      ADD_FAILURE() << "opened";
    } catch (const CatalogError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("The catalogue " + path + " "), std::string::npos) << message;
      EXPECT_NE(message.find(bad.expected), std::string::npos) << message;
    }
  }
}

TEST(BadCatalogue, ExtraColumnsAreLoadedAndIgnored) {
  TempDir dir;
  const std::string path = dir.file("info.dat");
  testing::writeSqliteFile(
      path,
      "CREATE TABLE prayergroups2 (id INTEGER, extra BLOB, fatherId INTEGER, name TEXT, _order "
      "REAL, feuilleton TEXT, note TEXT);"
      "INSERT INTO prayergroups2 VALUES (7, x'00ff', 0, 'a', 1, NULL, 'n');" +
          std::string(kPrayersTable));
  auto connection = CatalogConnection::open(path, testing::jetReader());
  testing::CatalogQuery query(*connection);
  query.setSql("Select * from prayergroups2 Where fatherId = 0 order by `_order` +id");
  query.open();
  ASSERT_EQ(query.recordCount(), 1);
  EXPECT_EQ(query.fieldText("name"), "a");
  EXPECT_EQ(query.fieldText("note"), "n");
}

// A Jet file cut at any page boundary loads whole or not at all: a table that
// yields fewer rows than its definition counts, or rows whose memos lie on the
// missing pages, is refused with the table named.
TEST(BadCatalogue, JetCutAtAnyPageEndsInAClearError) {
  const std::string sample = testing::readBytes(testing::sampleJetPath());
  const std::map<std::size_t, std::string> messages = {
      {16, "table prayergroups2 is damaged or cut short"},
      {31, "prayer2: 0 of 493 rows could be read; the file is damaged"},
      {40, "prayer2: 64 of 493 rows could be read; the file is damaged"},
      {60, "prayer2: 327 of 493 rows could be read; the file is damaged"},
      {79, "prayer2: 481 of 493 rows could be read; the file is damaged"},
      {80, "prayer2: 11 of 493 rows could be read only in part; the file is damaged"},
      {81, "prayer2: 4 of 493 rows could be read only in part; the file is damaged"},
  };
  ASSERT_EQ(sample.size(), 82u * 4096);
  for (std::size_t pages = 1; pages < sample.size() / 4096; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " pages");
    TempDir dir;
    const std::string path = dir.file("info.dat");
    testing::writeBytes(path, sample.substr(0, pages * 4096));
    try {
      CatalogConnection::open(path, testing::jetReader());
      ADD_FAILURE() << "opened";
    } catch (const CatalogError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find("The catalogue " + path + " "), 0u) << message;
      const auto expected = messages.find(pages);
      if (expected != messages.end()) {
        EXPECT_NE(message.find(expected->second), std::string::npos) << message;
      }
    }
  }
}

// Deleting a row flags its slot and lowers the definition's count: such a row
// is neither loaded nor taken for a lost one. The flags alone are a lost row.
TEST(BadCatalogue, DeletedJetRowIsNoDamage) {
  // prayergroups2 is defined on page 24 (row count at byte 16) and its rows
  // are on page 28; the sixth slot holds group 10.
  constexpr std::size_t kDefinition = 24 * 4096 + 16;
  constexpr std::size_t kSixthSlot = 28 * 4096 + 14 + 2 * 5;
  std::string deleted = testing::readBytes(testing::sampleJetPath());
  ASSERT_EQ(deleted[kDefinition], 21);
  deleted[kSixthSlot + 1] = static_cast<char>(deleted[kSixthSlot + 1] | 0xC0);

  TempDir dir;
  const std::string path = dir.file("info.dat");
  testing::writeBytes(path, deleted);
  try {
    CatalogConnection::open(path, testing::jetReader());
    ADD_FAILURE() << "opened";
  } catch (const CatalogError& error) {
    EXPECT_NE(std::string(error.what()).find("prayergroups2: 20 of 21 rows could be read"),
              std::string::npos)
        << error.what();
  }

  deleted[kDefinition] = 20;
  testing::writeBytes(path, deleted);
  auto connection = CatalogConnection::open(path, testing::jetReader());
  testing::CatalogQuery query(*connection);
  query.setSql("Select * from prayergroups2");
  query.open();
  EXPECT_EQ(query.recordCount(), 20);
  query.setSql("Select * from prayergroups2 Where id = 10");
  query.open();
  EXPECT_EQ(query.recordCount(), 0);
}

// A damaged page anywhere in the Jet file: libmdb may fail, loop or crash on
// it, but the caller only ever sees the catalogue open or a CatalogError.
TEST(BadCatalogue, DamagedJetPagesNeverTakeTheProcessDown) {
  const std::string sample = testing::readBytes(testing::sampleJetPath());
  const std::size_t pages = sample.size() / 4096;
  std::mt19937 random(11);
  int failures = 0;
  for (std::size_t page = 0; page < pages; ++page) {
    TempDir dir;
    const std::string path = dir.file("info.dat");
    std::string bytes = sample;
    // Keep the header's signature so that the file still reads as Jet 4.
    for (std::size_t i = page == 0 ? 0x20 : 0; i < 4096; ++i) {
      bytes[page * 4096 + i] = static_cast<char>(random());
    }
    testing::writeBytes(path, bytes);
    try {
      CatalogConnection::open(path, testing::jetReader());
    } catch (const CatalogError& error) {
      ++failures;
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
  // The catalogue and table definition pages fail (0, 2, 14, 24, 25, 30 with
  // this seed): the sweep has really been through the failure paths.
  EXPECT_GE(failures, 5);
}

// The guard itself, with reading programs that misbehave on purpose.
TEST(ChildReader, CrashHangFloodThrowAndMissingProgramBecomeCatalogErrors) {
  struct Case {
    std::vector<std::string> program;
    std::string expected;
  };
  const std::string misbehaving = ZELVARAN_MISBEHAVING_READER;
  const std::vector<Case> cases = {
      {{misbehaving, "crash"}, kCrashed},
      {{misbehaving, "hang"}, "the reader stopped responding for 300 ms"},
      {{misbehaving, "flood"}, "the reader produced more data than the file can hold"},
      {{misbehaving, "throw"}, "no luck"},
      {{misbehaving, "fail late"}, "gave up (the reader said: the last word)"},
      {{misbehaving, "exit"}, "the reading process ended early (exit status 4)"},
      {{"/nowhere/zelvaran-jet-reader", "x"},
       "cannot be read: the reading program /nowhere/zelvaran-jet-reader did not start (No such "
       "file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.back());
    testing::CollectingSink sink;
    ChildReadLimits limits;
    // Short for the hang; the others may take their time (a sanitizer's crash
    // report alone can take longer than 300 ms on a busy machine).
    limits.idleTimeout = std::chrono::milliseconds(c.program.back() == "hang" ? 300 : 20000);
    limits.maxBytes = 1 << 20;
    try {
      readInChildProgram("/some/info.dat", c.program, sink, limits);
      ADD_FAILURE() << "no error";
    } catch (const CatalogError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

// What the program prints on its outputs stays out of the tables.
TEST(ChildReader, ChatterStaysOutOfTheTables) {
  testing::CollectingSink sink;
  readInChildProgram("/some/info.dat", {ZELVARAN_MISBEHAVING_READER, "chatter"}, sink);
  ASSERT_EQ(sink.tables.size(), 1u);
  EXPECT_EQ(sink.tables[0].rows.size(), 3u);
}

// A process started without standard input and output (as a desktop may start
// it) gets pipes numbered 0 and 1; the child's tables must still arrive.
TEST(ChildReader, WorksWithoutStandardInputAndOutput) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    int status = 1;
    try {
      testing::CollectingSink sink;
      readInChildProgram("/some/info.dat", {ZELVARAN_MISBEHAVING_READER, "chatter"}, sink);
      status = sink.tables.size() == 1 && sink.tables[0].rows.size() == 3 ? 0 : 2;
    } catch (const CatalogError& error) {
      std::fprintf(stderr, "%s\n", error.what());
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace zelvaran
