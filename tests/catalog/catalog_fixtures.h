#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "import/table_sink.h"
#include "tests/catalog/sample_json.h"
#include "tests/support/test_catalog.h"
#include "tests/support/test_files.h"

namespace zelvaran::testing {

// data/info.dat, the sample Jet catalogue, and its SQLite twin.
std::string sampleJetPath();
std::string sampleSqlitePath();

// Writes a SQLite file at path by running the statements.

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

}  // namespace zelvaran::testing
