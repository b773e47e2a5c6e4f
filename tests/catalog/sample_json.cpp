#include "tests/catalog/sample_json.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tools/json.h"

namespace zelvaran::testing {
namespace {

SampleCatalog load() {
  std::ifstream file(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const json::Value root = json::parse(text.str());
  const auto member = [](const json::Value& object, std::string_view key) -> const json::Value& {
    const json::Value* value = object.find(key);
    if (!value) throw std::runtime_error("sample description has no \"" + std::string(key) + "\"");
    return *value;
  };
  SampleCatalog catalog;
  for (const json::Value& t : member(root, "tables").asArray()) {
    JsonTable table;
    table.name = member(t, "name").asString();
    for (const json::Value& column : member(t, "columns").asArray()) {
      table.columns.push_back(member(column, "name").asString());
    }
    for (const json::Value& r : member(t, "rows").asArray()) {
      std::vector<JsonCell> row;
      for (const json::Value& cell : r.asArray()) {
        if (cell.isInteger()) {
          row.emplace_back(cell.asInteger());
        } else if (cell.isNumber()) {
          row.emplace_back(cell.asNumber());
        } else if (cell.isString()) {
          row.emplace_back(cell.asString());
        } else {
          row.emplace_back(std::monostate{});
        }
      }
      table.rows.push_back(std::move(row));
    }
    catalog.tables.push_back(std::move(table));
  }
  return catalog;
}

}  // namespace

std::size_t JsonTable::column(const std::string& wanted) const {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c] == wanted) return c;
  }
  throw std::runtime_error("no column " + wanted);
}

const std::vector<JsonCell>& JsonTable::rowWithId(std::int64_t id) const {
  for (const auto& row : rows) {
    if (std::get<std::int64_t>(row[0]) == id) return row;
  }
  throw std::runtime_error("no row " + std::to_string(id));
}

const JsonTable& SampleCatalog::table(const std::string& wanted) const {
  for (const JsonTable& t : tables) {
    if (t.name == wanted) return t;
  }
  throw std::runtime_error("no table " + wanted);
}

const SampleCatalog& sampleCatalog() {
  static const SampleCatalog catalog = load();
  return catalog;
}

}  // namespace zelvaran::testing
