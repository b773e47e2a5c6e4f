#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "catalog/catalog_statement.h"

struct sqlite3;

namespace zelvaran {

struct CatalogSettings;

// The one catalogue connection: the Jet (or SQLite) file loaded into an
// in-memory SQLite database, read-only from then on.
class CatalogConnection {
 public:
  // Opens the Jet 4 or SQLite file at path: loads the group and prayer tables
  // (every column, in file order) into memory and indexes the ids and the
  // groups' parent column. A Jet file is read by the program jetReader (see
  // jet_reader/), which whoever opens the catalogue hands over. Throws
  // CatalogError naming the file and what is wrong.
  static std::unique_ptr<CatalogConnection> open(const std::string& path,
                                                 const std::string& jetReader = {});
  // The same, with the table and column names of settings, into the empty
  // file databaseFile when one is given (then read from there, through a
  // small cache, rather than held in memory); a failure to write it throws
  // StoreFileError.
  static std::unique_ptr<CatalogConnection> open(const std::string& path,
                                                 const CatalogSettings& settings,
                                                 const std::string& jetReader = {},
                                                 const std::string& databaseFile = {});

  // Opens a database that saveTo wrote, read-only and in place: image stays
  // as it is while the connection or a statement lent from it lives, which
  // keepAlive sees to. Throws CatalogError when the image is no database or
  // lacks the tables of settings.
  static std::unique_ptr<CatalogConnection> openImage(std::span<const std::byte> image,
                                                      std::shared_ptr<const void> keepAlive,
                                                      const CatalogSettings& settings);

  ~CatalogConnection();
  CatalogConnection(const CatalogConnection&) = delete;
  CatalogConnection& operator=(const CatalogConnection&) = delete;

  sqlite3* handle() const { return db_; }
  // The type a column was declared with ("" when none, or no such column).
  std::string declaredType(const std::string& table, const std::string& column) const;
  // The prepared statements of the catalogue's fixed questions.
  StatementCache& statements() { return statements_; }
  // Writes the whole database into the empty file at path, page by page, while
  // other threads go on reading. Throws CatalogError.
  void saveTo(const std::string& path) const;

  // Takes ownership of an in-memory database that already holds both tables.
  explicit CatalogConnection(sqlite3* db);

 private:
  sqlite3* db_ = nullptr;
  StatementCache statements_;
};

}  // namespace zelvaran
