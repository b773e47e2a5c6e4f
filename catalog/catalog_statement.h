#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_value;
struct sqlite3_stmt;

namespace zelvaran {

// One prepared SELECT on the catalogue connection, read a row at a time. It is
// refused unless it is a single read-only statement. Values of the current
// row read by the catalogue's one set of rules: Null as "" or 0, numbers in
// decimal (integral reals without ".0"), texts as UTF-8 and as integers only
// when they are one.
class CatalogStatement {
 public:
  // Throws CatalogError with the SQL text and SQLite's reason.
  CatalogStatement(sqlite3* db, std::string sql, bool keptForReuse = false);
  ~CatalogStatement();
  CatalogStatement(const CatalogStatement&) = delete;
  CatalogStatement& operator=(const CatalogStatement&) = delete;

  const std::string& sqlText() const { return sql_; }
  int parameterCount() const;
  void bindInteger(int parameter, long long value);
  // The text is copied; it need not outlive the statement.
  void bindText(int parameter, std::string_view value);

  // Moves to the next row: false at the end; throws CatalogError when the
  // catalogue fails while running the statement.
  bool step();
  // Back to before the first row, parameters cleared.
  void reset();

  int columnCount() const;
  std::string columnName(int column) const;
  // The value as SQLite's integer (for columns known to hold integers).
  long long integerValue(int column) const;
  // The value as text. A text value is a view into the statement's row, valid
  // until the next step; other values are formatted into scratch.
  std::string_view text(int column, std::string& scratch) const;
  // The value as an int; a text that is not an integer throws CatalogError
  // naming columnName.
  int integer(int column, std::string_view columnName) const;
  // Both of the above, the value read once.
  struct TextAndInteger {
    std::string_view text;
    int integer = 0;
  };
  TextAndInteger textAndInteger(int column, std::string& scratch,
                                std::string_view columnName) const;

  // Holds the connection, shared with another thread, across a step and the
  // reads of its row: its lock is then taken once a row rather than by every
  // read, and the reads below (the statement's own, without a lock of their
  // own) cost one call into SQLite each.
  class RowHold {
   public:
    explicit RowHold(const CatalogStatement& statement);
    ~RowHold();
    RowHold(const RowHold&) = delete;
    RowHold& operator=(const RowHold&) = delete;

    std::string_view text(int column, std::string& scratch) const;
    int integer(int column, std::string_view columnName) const;
    TextAndInteger textAndInteger(int column, std::string& scratch,
                                  std::string_view columnName) const;
    long long integerValue(int column) const;

   private:
    sqlite3_value* value(int column) const;

    const CatalogStatement& statement_;
    sqlite3_mutex* mutex_;
  };

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  std::string sql_;
};

// The statements of the catalogue's fixed questions, prepared once and lent
// out. A statement in use by one caller is never lent to another (a second
// caller, on another thread or inside the first one's loop, gets its own).
// A lease keeps the shelf it goes back to alive, so that it may outlive the
// cache; the connection closes with sqlite3_close_v2, which waits for the last
// statement still out.
class StatementCache {
  struct Shelf;

 public:
  class Lease {
   public:
    Lease(std::shared_ptr<Shelf> shelf, std::unique_ptr<CatalogStatement> statement);
    ~Lease();
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    CatalogStatement* operator->() const { return statement_.get(); }
    CatalogStatement& operator*() const { return *statement_; }

   private:
    std::shared_ptr<Shelf> shelf_;
    std::unique_ptr<CatalogStatement> statement_;
  };

  explicit StatementCache(sqlite3* db);
  Lease lend(const std::string& sql);
  // Finalizes every statement not lent out; statements given back later are
  // finalized then.
  void clear();
  // How many statements are lent out now.
  int lentOut() const;
  // Holds what the statements read from (a database image) until the last of
  // them is finalized.
  void keepWhileLent(std::shared_ptr<const void> storage);

 private:
  struct Shelf {
    std::mutex mutex;
    bool open = true;  // false once cleared: what comes back is finalized
    std::shared_ptr<const void> storage;
    int lent = 0;
    std::unordered_map<std::string, std::vector<std::unique_ptr<CatalogStatement>>> idle;
    void giveBack(std::unique_ptr<CatalogStatement> statement);
  };

  sqlite3* db_;
  std::shared_ptr<Shelf> shelf_;
};

}  // namespace zelvaran
