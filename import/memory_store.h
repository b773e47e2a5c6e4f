#pragma once

#include <memory>
#include <string>
#include <vector>

#include "import/table_sink.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zelvaran {

// Builds the SQLite database from the tables a reader sends: one table per
// beginTable, columns in the file's order with the storage class of their
// kind, rows in the order they arrive (so the rowid order, and with it the
// order of an unordered SELECT, is the file's). Each text is stored exactly as
// the file holds it; bytes that are not UTF-8 text become U+FFFD.
class MemoryStore : public TableSink {
 public:
  // source names the file in error messages. The database is built in memory,
  // or in the empty file databaseFile (without a journal: a file that is not
  // whole is thrown away, not recovered), whose write failures throw
  // StoreFileError.
  explicit MemoryStore(std::string source, const std::string& databaseFile = {});
  ~MemoryStore() override;
  MemoryStore(const MemoryStore&) = delete;
  MemoryStore& operator=(const MemoryStore&) = delete;

  void beginTable(const std::string& name, const std::vector<ColumnInfo>& columns) override;
  void addRow(std::span<const FieldValue> values) override;
  void endTable() override;

  // An index on the given table's column, made with the table so that it
  // grows with the load rather than after it; requireIndexes throws
  // CatalogError when the table or the column is missing. orderKey, when
  // given, is an SQL expression (a table's own sort key) indexed after the
  // column.
  void planIndex(const std::string& table, const std::string& column,
                 const std::string& orderKey = {});
  // Commits the load; throws CatalogError when a table or column of a planned
  // index is missing.
  void requireIndexes();

  // Ends the load and hands over the database.
  sqlite3* release();

 private:
  [[noreturn]] void fail(const std::string& what) const;
  [[noreturn]] void failOnDatabase() const;
  void execute(const std::string& sql);
  void commit();
  void createPlannedIndexes(const std::string& table);
  void failUnlessColumn(const std::string& table, const std::string& column) const;

  struct PlannedIndex {
    std::string table, column, orderKey;
  };

  std::string source_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::string table_;
  std::vector<std::string> texts_;  // converted texts of the row being inserted
  std::vector<PlannedIndex> planned_;
  bool inFile_ = false;
  bool inTransaction_ = false;
};

// The name quoted as a SQL identifier.
std::string quotedIdentifier(const std::string& name);

}  // namespace zelvaran
