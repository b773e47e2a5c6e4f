#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The rows of tests/data/sample-catalog.json, the description that the sample
// catalogue files were written from.
namespace zelvaran::testing {

// Null, integer, double or UTF-8 text.
using JsonCell = std::variant<std::monostate, std::int64_t, double, std::string>;

struct JsonTable {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<JsonCell>> rows;  // in insertion order

  std::size_t column(const std::string& name) const;
  // The row whose first column (id) is id; throws when there is none.
  const std::vector<JsonCell>& rowWithId(std::int64_t id) const;
};

struct SampleCatalog {
  std::vector<JsonTable> tables;
  const JsonTable& table(const std::string& name) const;
};

const SampleCatalog& sampleCatalog();

}  // namespace zelvaran::testing
