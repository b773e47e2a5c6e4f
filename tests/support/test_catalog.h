#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "tests/support/test_files.h"

namespace zelvaran::testing {

// The build tree's program that reads Jet files, for opening one.
std::string jetReader();

// Rows of a small catalogue; texts in UTF-8.
struct TestGroup {
  int id;
  int fatherId;
  std::string name;
  double order;
  std::optional<std::string> feuilleton = std::nullopt;
};

struct TestPrayer {
  int id;
  int groupId;
  std::string text;
  std::string translate;
  double order;
};

// The reader's two tables, as SQL: the groups' and the prayers'.
inline constexpr const char* kGroupsTable =
    "CREATE TABLE prayergroups2 (id INTEGER, fatherId INTEGER, name TEXT, _order REAL, "
    "feuilleton TEXT);";
inline constexpr const char* kPrayersTable =
    "CREATE TABLE prayer2 (id INTEGER, groupId INTEGER, _text TEXT, translate TEXT, _order "
    "REAL);";

// A SQLite file at path made by running the statements.
void writeSqliteFile(const std::string& path, const std::string& statements);

// Writes the rows into a SQLite file in dir (the reader's schema).
std::string writeCatalogFile(const std::filesystem::path& dir, const std::vector<TestGroup>& groups,
                             const std::vector<TestPrayer>& prayers);

// The same, opened the way the reader opens it.
std::unique_ptr<Catalog> makeCatalog(const std::filesystem::path& dir,
                                     const std::vector<TestGroup>& groups,
                                     const std::vector<TestPrayer>& prayers,
                                     CatalogSettings settings = {});

}  // namespace zelvaran::testing
