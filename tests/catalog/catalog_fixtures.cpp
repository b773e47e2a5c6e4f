#include "tests/catalog/catalog_fixtures.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/catalog/sha256.h"

namespace zelvaran::testing {

std::string sampleJetPath() { return std::string(ZELVARAN_SOURCE_DIR) + "/data/info.dat"; }
std::string sampleSqlitePath() {
  return std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite";
}

void writeSqliteFile(const std::string& path, const std::string& statements) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite open");
  char* error = nullptr;
  const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + message);
}

void CollectingSink::beginTable(const std::string& name, const std::vector<ColumnInfo>& columns) {
  JsonTable table;
  table.name = name;
  std::vector<ValueKind> declared;
  for (const ColumnInfo& column : columns) {
    table.columns.push_back(column.name);
    declared.push_back(column.kind);
  }
  tables.push_back(std::move(table));
  kinds.push_back(std::move(declared));
}

void CollectingSink::addRow(std::span<const FieldValue> values) {
  std::vector<JsonCell> row;
  for (const FieldValue& value : values) {
    switch (value.kind) {
      case ValueKind::Integer:
        row.emplace_back(static_cast<std::int64_t>(value.integer));
        break;
      case ValueKind::Real:
        row.emplace_back(value.real);
        break;
      case ValueKind::Text:
        row.emplace_back(std::string(value.text));
        break;
      case ValueKind::Null:
        row.emplace_back(std::monostate{});
        break;
    }
  }
  tables.back().rows.push_back(std::move(row));
}

std::string canonicalChecksum(const std::vector<JsonTable>& tables) {
  std::string canonical;
  for (const char* name : {"prayergroups2", "prayer2"}) {
    const auto table = std::find_if(tables.begin(), tables.end(),
                                    [&](const JsonTable& t) { return t.name == name; });
    if (table == tables.end()) throw std::runtime_error(std::string("no table ") + name);
    canonical += name;
    canonical += '\x1D';
    std::vector<std::vector<JsonCell>> rows = table->rows;
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return std::get<std::int64_t>(a[0]) < std::get<std::int64_t>(b[0]);
    });
    for (const auto& row : rows) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (c) canonical += '\x1F';
        if (auto* integer = std::get_if<std::int64_t>(&row[c])) {
          canonical += std::to_string(*integer);
        } else if (auto* real = std::get_if<double>(&row[c])) {
          char buffer[64];
          const auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
          canonical.append(buffer, end);
        } else if (auto* text = std::get_if<std::string>(&row[c])) {
          canonical += *text;
        } else {
          canonical += "\\N";
        }
      }
      canonical += '\x1E';
    }
  }
  return sha256Hex(canonical);
}

}  // namespace zelvaran::testing
