#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_connection.h"

namespace zelvaran::testing {

// Rows of a small catalogue; texts in UTF-8.
struct GroupRow {
  int id;
  int fatherId;
  std::string name;
  double order;
  std::optional<std::string> feuilleton;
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

// A fresh private folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole file as bytes.
std::string readBytes(const std::filesystem::path& file);

}  // namespace zelvaran::testing
