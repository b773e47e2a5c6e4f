#include "catalog/catalog_connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>

#include "catalog/catalog_settings.h"
#include "import/child_reader.h"
#include "import/file_kind.h"
#include "import/memory_store.h"
#include "import/sqlite_reader.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

// Generous bound on what the reader may send for a file of this size: text
// grows at most twofold from its stored form, plus a little per row and value.
std::uint64_t plausibleOutput(const std::string& path) {
  struct stat status {};
  const std::uint64_t size = ::stat(path.c_str(), &status) == 0 ? status.st_size : 0;
  return 16 * size + (1u << 20);
}

}  // namespace

CatalogConnection::CatalogConnection(sqlite3* db) : db_(db), statements_(db) {}

CatalogConnection::~CatalogConnection() {
  statements_.clear();
  // A statement still lent out (its lease outlives the connection) keeps the
  // database until it is given back and finalized; a plain close would fail
  // and leak it.
  if (db_) sqlite3_close_v2(db_);
}

std::string CatalogConnection::declaredType(const std::string& table,
                                            const std::string& column) const {
  const char* type = nullptr;
  if (sqlite3_table_column_metadata(db_, "main", table.c_str(), column.c_str(), &type, nullptr,
                                    nullptr, nullptr, nullptr) != SQLITE_OK ||
      type == nullptr) {
    return {};
  }
  return type;
}

std::unique_ptr<CatalogConnection> CatalogConnection::open(const std::string& path,
                                                           const std::string& jetReader) {
  return open(path, CatalogSettings{}, jetReader);
}

std::unique_ptr<CatalogConnection> CatalogConnection::open(const std::string& path,
                                                           const CatalogSettings& settings,
                                                           const std::string& jetReader,
                                                           const std::string& databaseFile) {
  const CatalogFileKind kind = detectCatalogFileKind(path);
  const std::array<std::string, 2> tables = {settings.groupTable, settings.prayerTable};
  MemoryStore store(path, databaseFile);
  // The indexes grow with the tables, while the reading program is still
  // reading, rather than after it.
  store.planIndex(settings.groupTable, settings.groupIdField);
  store.planIndex(settings.groupTable, settings.fatherIdField);
  store.planIndex(settings.prayerTable, settings.prayerIdField);
  // A group page reads the 500 prayers it shows out of thousands, in the
  // catalogue's order: the index holds group and order, so the read neither
  // touches nor sorts the rest, and the prayer counts come from it alone. The search's "group in
  // (...)" would come back group by group through it, so the search asks for rowid order, the
  // file's.
  store.planIndex(settings.prayerTable, settings.prayerGroupField, settings.prayerOrder);
  if (kind == CatalogFileKind::Jet4) {
    // libmdb trusts the file it reads; a damaged one may crash it or send it
    // round in circles, so a program of its own reads it (jet_reader/).
    if (jetReader.empty()) {
      throw CatalogError("The catalogue " + path +
                         " is a Jet file, and no program to read it was given");
    }
    ChildReadLimits limits;
    limits.maxBytes = plausibleOutput(path);
    readInChildProgram(path, {jetReader, path, tables[0], tables[1]}, store, limits);
  } else {
    readSqliteTables(path, tables, store);
  }
  store.requireIndexes();
  return std::make_unique<CatalogConnection>(store.release());
}

}  // namespace zelvaran
