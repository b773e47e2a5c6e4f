#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_connection.h"
#include "tests/support/test_files.h"

namespace zelvaran::testing {

// Rows of a small catalogue; texts in UTF-8.
struct GroupRow {
  int id;
  int fatherId;
  std::string name;
  double order;
  std::optional<std::string> feuilleton = std::nullopt;
};

struct PrayerRow {
  int id;
  int groupId;
  std::string text;
  std::string translate;
  double order;
};

// Writes the rows into a SQLite file in dir (the reader's schema) and opens it
// the way the reader does.
std::unique_ptr<CatalogConnection> makeCatalog(const std::filesystem::path& dir,
                                               const std::vector<GroupRow>& groups,
                                               const std::vector<PrayerRow>& prayers);

}  // namespace zelvaran::testing
