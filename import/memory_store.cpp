#include "import/memory_store.h"

#include <sqlite3.h>

#include "text/codec.h"
#include "text/reader_error.h"

namespace zelvaran {

std::string quotedIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

MemoryStore::MemoryStore(std::string source, const std::string& databaseFile)
    : source_(std::move(source)), inFile_(!databaseFile.empty()) {
  // Serialized: the search index is built from a worker thread while pages are read.
  if (sqlite3_open_v2(
          inFile_ ? databaseFile.c_str() : ":memory:", &db_,
          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW,
          nullptr) != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    if (inFile_) throw StoreFileError("The database file " + databaseFile + " cannot be opened");
    fail("no in-memory database");
  }
  // A double-quoted name that is no column must be an error, not a string.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  if (inFile_) {
    // Written once, straight through: a file cut short by a crash is never
    // used (the cache seals only whole files), so it needs no journal and no
    // syncs; the cache bounds the memory the load takes.
    execute("PRAGMA journal_mode=OFF");
    execute("PRAGMA synchronous=OFF");
    execute("PRAGMA cache_size=-16384");
  }
}

MemoryStore::~MemoryStore() {
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

void MemoryStore::fail(const std::string& what) const {
  throw CatalogError("The catalogue " + source_ + " cannot be loaded: " + what);
}

// A failure of SQLite's: the file's own when writing it failed.
void MemoryStore::failOnDatabase() const {
  switch (sqlite3_errcode(db_) & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
      if (inFile_) {
        throw StoreFileError("The catalogue " + source_ +
                             " cannot be saved: " + sqlite3_errmsg(db_));
      }
      break;
    default:
      break;
  }
  fail(sqlite3_errmsg(db_));
}

void MemoryStore::execute(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) failOnDatabase();
}

void MemoryStore::beginTable(const std::string& name, const std::vector<ColumnInfo>& columns) {
  if (!inTransaction_) {
    execute("BEGIN");
    inTransaction_ = true;
  }
  if (columns.empty()) fail("table " + name + " has no columns");
  std::string create = "CREATE TABLE " + quotedIdentifier(name) + " (";
  std::string insert = "INSERT INTO " + quotedIdentifier(name) + " VALUES (";
  for (std::size_t c = 0; c < columns.size(); ++c) {
    static const char* const kTypes[] = {"", " INTEGER", " REAL", " TEXT"};
    create += (c ? ", " : "") + quotedIdentifier(columns[c].name) +
              kTypes[static_cast<int>(columns[c].kind)];
    insert += c ? ", ?" : "?";
  }
  execute(create + ")");
  createPlannedIndexes(name);
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (sqlite3_prepare_v2(db_, (insert + ")").c_str(), -1, &insert_, nullptr) != SQLITE_OK) {
    failOnDatabase();
  }
  table_ = name;
  texts_.assign(columns.size(), std::string());
}

void MemoryStore::addRow(std::span<const FieldValue> values) {
  if (!insert_ || values.size() != texts_.size()) fail("a row of table " + table_ + " is damaged");
  for (std::size_t c = 0; c < values.size(); ++c) {
    const FieldValue& value = values[c];
    const int slot = static_cast<int>(c + 1);
    switch (value.kind) {
      case ValueKind::Integer:
        sqlite3_bind_int64(insert_, slot, value.integer);
        break;
      case ValueKind::Real:
        sqlite3_bind_double(insert_, slot, value.real);
        break;
      case ValueKind::Text:
        if (codec::isCleanUtf8(value.text)) {
          // Text is kept exactly as the file holds it.
          sqlite3_bind_text(insert_, slot, value.text.data(), static_cast<int>(value.text.size()),
                            SQLITE_STATIC);
        } else {
          // Bytes that are not text (broken UTF-8, NUL, lone surrogates) show
          // as U+FFFD rather than break a page or the search.
          texts_[c] = codec::sanitizedUtf8(value.text);
          sqlite3_bind_text(insert_, slot, texts_[c].data(), static_cast<int>(texts_[c].size()),
                            SQLITE_STATIC);
        }
        break;
      case ValueKind::Null:
        sqlite3_bind_null(insert_, slot);
        break;
    }
  }
  const int step = sqlite3_step(insert_);
  sqlite3_reset(insert_);
  if (step != SQLITE_DONE) failOnDatabase();
}

void MemoryStore::endTable() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
}

void MemoryStore::commit() {
  if (inTransaction_) {
    inTransaction_ = false;
    execute("COMMIT");
  }
}

void MemoryStore::planIndex(const std::string& table, const std::string& column,
                            const std::string& orderKey) {
  planned_.push_back({table, column, orderKey});
}

void MemoryStore::createPlannedIndexes(const std::string& table) {
  for (const PlannedIndex& index : planned_) {
    if (sqlite3_stricmp(index.table.c_str(), table.c_str()) != 0) continue;
    failUnlessColumn(index.table, index.column);
    std::string name = "zv_" + index.table + "_" + index.column;
    std::string columns = quotedIdentifier(index.column);
    if (!index.orderKey.empty()) {
      name += "_order";
      columns += ", " + index.orderKey;
    }
    execute("CREATE INDEX " + quotedIdentifier(name) + " ON " + quotedIdentifier(index.table) +
            "(" + columns + ")");
  }
}

void MemoryStore::requireIndexes() {
  commit();
  for (const PlannedIndex& index : planned_) {
    if (sqlite3_table_column_metadata(db_, "main", index.table.c_str(), nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr) != SQLITE_OK) {
      fail("it has no table " + index.table);
    }
    failUnlessColumn(index.table, index.column);
  }
}

void MemoryStore::failUnlessColumn(const std::string& table, const std::string& column) const {
  if (sqlite3_table_column_metadata(db_, "main", table.c_str(), column.c_str(), nullptr, nullptr,
                                    nullptr, nullptr, nullptr) != SQLITE_OK) {
    fail("table " + table + " has no column " + column);
  }
}

sqlite3* MemoryStore::release() {
  commit();
  // From now on the database is only read, in the file too.
  if (inFile_) execute("PRAGMA query_only=1");
  sqlite3* db = db_;
  db_ = nullptr;
  return db;
}

}  // namespace zelvaran
