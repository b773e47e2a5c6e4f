#pragma once

#include <memory>
#include <string>
#include <vector>

#include "import/table_sink.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zelvaran {

// Builds the in-memory SQLite database from the tables a reader sends: one
// table per beginTable, columns in the file's order with the storage class of
// their kind, rows in the order they arrive (so the rowid order, and with it
// the order of an unordered SELECT, is the file's). Each text is stored exactly
// as the file holds it; bytes that are not UTF-8 text become U+FFFD.
class MemoryStore : public TableSink {
 public:
  // source names the file in error messages.
  explicit MemoryStore(std::string source);
  ~MemoryStore() override;
  MemoryStore(const MemoryStore&) = delete;
  MemoryStore& operator=(const MemoryStore&) = delete;

  void beginTable(const std::string& name, const std::vector<ColumnInfo>& columns) override;
  void addRow(std::span<const FieldValue> values) override;
  void endTable() override;

  // Commits the load and indexes the given table's column; throws CatalogError
  // when the table or the column is missing.
  void index(const std::string& table, const std::string& column);
  // Commits the load and indexes the table on column followed by the SQL
  // expression orderKey (a table's own sort key).
  void indexWithOrder(const std::string& table, const std::string& column,
                      const std::string& orderKey);
  // Commits the load; throws CatalogError when the table or column is missing.
  void requireColumn(const std::string& table, const std::string& column);

  // Ends the load and hands over the database.
  sqlite3* release();

 private:
  [[noreturn]] void fail(const std::string& what) const;
  void execute(const std::string& sql);
  void commit();

  std::string source_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::string table_;
  std::vector<std::string> texts_;  // converted texts of the row being inserted
  bool inTransaction_ = false;
};

// The name quoted as a SQL identifier.
std::string quotedIdentifier(const std::string& name);

}  // namespace zelvaran
