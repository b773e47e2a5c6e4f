#include "catalog/catalog_connection.h"

#include <sqlite3.h>

#include "catalog/catalog_error.h"
#include "catalog/catalog_query.h"

namespace zelvaran {

CatalogConnection::CatalogConnection(sqlite3* db) : db_(db) {}

CatalogConnection::~CatalogConnection() {
  if (db_) sqlite3_close(db_);
}

CatalogQuery CatalogConnection::newCatalogQuery() { return CatalogQuery(*this); }

std::unique_ptr<CatalogConnection> CatalogConnection::open(const std::string& path) {
  // Interim: SQLite catalogues only, copied into memory as they are.
  sqlite3* source = nullptr;
  if (sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::string message = source ? sqlite3_errmsg(source) : "out of memory";
    sqlite3_close(source);
    throw CatalogError("Cannot open the catalogue " + path + ": " + message);
  }
  sqlite3* memory = nullptr;
  sqlite3_open(":memory:", &memory);
  sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
  int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
  if (backup) sqlite3_backup_finish(backup);
  sqlite3_close(source);
  if (rc != SQLITE_DONE) {
    std::string message = sqlite3_errmsg(memory);
    sqlite3_close(memory);
    throw CatalogError("Cannot read the catalogue " + path + ": " + message);
  }
  sqlite3_exec(memory,
               "CREATE INDEX IF NOT EXISTS zv_group_father ON prayergroups2(fatherId);"
               "CREATE INDEX IF NOT EXISTS zv_prayer_group ON prayer2(groupId);",
               nullptr, nullptr, nullptr);
  return std::make_unique<CatalogConnection>(memory);
}

}  // namespace zelvaran
