#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/table_sink.h"
#include "tests/catalog/sample_json.h"

namespace zelvaran::testing {

// data/info.dat, the sample Jet catalogue, and its SQLite twin.
std::string sampleJetPath();
std::string sampleSqlitePath();

// A fresh empty directory under the system's temporary one, removed with the
// object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes a SQLite file at path by running the statements.
void writeSqliteFile(const std::string& path, const std::string& statements);

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// Collects what a reader sends, values as JsonCell so that they compare with
// the sample description.
class CollectingSink : public TableSink {
 public:
  void beginTable(const std::string& name, const std::vector<ColumnInfo>& columns) override;
  void addRow(std::span<const FieldValue> values) override;
  void endTable() override {}

  std::vector<JsonTable> tables;
  std::vector<std::vector<ValueKind>> kinds;  // declared kinds, per table
};

// The canonical checksum of the fixtures' README over the collected tables.
std::string canonicalChecksum(const std::vector<JsonTable>& tables);

}  // namespace zelvaran::testing
