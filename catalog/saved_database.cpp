// The converted database written to a file of its own and read back in place.
#include <sqlite3.h>

#include "catalog/catalog_connection.h"
#include "catalog/catalog_settings.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

[[noreturn]] void fail(const std::string& what, sqlite3* db) {
  throw CatalogError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void execute(sqlite3* db, const char* sql, const std::string& what) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(what, db);
}

bool hasTable(sqlite3* db, const std::string& table) {
  return sqlite3_table_column_metadata(db, "main", table.c_str(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

std::unique_ptr<CatalogConnection> CatalogConnection::openImage(
    std::span<const std::byte> image, std::shared_ptr<const void> keepAlive,
    const CatalogSettings& settings) {
  const std::string what = "The saved catalogue database cannot be opened";
  sqlite3* raw = nullptr;
  // Serialized, as the loaded database: the search index may be built from a
  // worker thread while pages are read.
  const int opened =
      sqlite3_open_v2(":memory:", &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  Database db(raw);
  if (opened != SQLITE_OK) fail(what, raw);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  // Read in place and never written: SQLite neither copies nor frees the
  // image, and refuses any change to it.
  auto* data = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(image.data()));
  const auto size = static_cast<sqlite3_int64>(image.size());
  if (sqlite3_deserialize(raw, "main", data, size, size, SQLITE_DESERIALIZE_READONLY) !=
      SQLITE_OK) {
    fail(what, raw);
  }
  // Pages are read straight from the image rather than copied into a cache.
  const std::string mapAll = "PRAGMA mmap_size=" + std::to_string(size);
  execute(raw, mapAll.c_str(), what);
  if (!hasTable(raw, settings.groupTable) || !hasTable(raw, settings.prayerTable)) {
    throw CatalogError(what + ": it lacks the catalogue's tables");
  }
  auto connection = std::make_unique<CatalogConnection>(db.release());
  connection->statements_.keepWhileLent(std::move(keepAlive));
  return connection;
}

void CatalogConnection::saveTo(const std::string& path) const {
  const std::string what = "The catalogue database cannot be saved to " + path;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Database target(raw);
  if (opened != SQLITE_OK) fail(what, raw);
  // The caller syncs the whole file once it is written; no journal is needed
  // for a file nobody reads before it is whole.
  execute(raw, "PRAGMA journal_mode=OFF", what);
  execute(raw, "PRAGMA synchronous=OFF", what);
  sqlite3_backup* backup = sqlite3_backup_init(raw, "main", db_, "main");
  if (!backup) fail(what, raw);
  // A few megabytes at a time, so that pages read meanwhile wait little.
  int step = SQLITE_OK;
  while (step == SQLITE_OK) step = sqlite3_backup_step(backup, 1024);
  sqlite3_backup_finish(backup);
  if (step != SQLITE_DONE) fail(what, raw);
  if (sqlite3_close(target.release()) != SQLITE_OK) throw CatalogError(what);
}

}  // namespace zelvaran
