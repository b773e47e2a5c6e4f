#include "catalog/reading_store.h"

#include <sqlite3.h>

#include <string_view>
#include <utility>

namespace zelvaran {
namespace {

using Kind = ReadingStoreError::Kind;

// How long a reader waits for another one's write to end before it gives up.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE catalogues (key INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, "
    "fingerprint TEXT NOT NULL);"
    "CREATE TABLE last_places (catalogue INTEGER PRIMARY KEY REFERENCES catalogues(key), "
    "address TEXT NOT NULL, group_id INTEGER NOT NULL, page INTEGER NOT NULL, "
    "group_name TEXT NOT NULL, group_path TEXT NOT NULL, scroll_y INTEGER NOT NULL);"
    "CREATE TABLE bookmarks (id INTEGER PRIMARY KEY, "
    "catalogue INTEGER NOT NULL REFERENCES catalogues(key), group_id INTEGER NOT NULL, "
    "page INTEGER NOT NULL, prayer_id INTEGER NOT NULL, group_name TEXT NOT NULL, "
    "group_path TEXT NOT NULL, opening_words TEXT NOT NULL, "
    "UNIQUE (catalogue, group_id, page, prayer_id));"
    "PRAGMA user_version = 1;";

// A damaged file is damaged whatever was being done; any other failure is of
// the kind the caller names.
[[noreturn]] void fail(sqlite3* db, int code, Kind otherwise, std::string_view doing) {
  const int primary = code & 0xFF;
  const Kind kind =
      primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Kind::Damaged : otherwise;
  std::string what = "The reading store failed ";
  what += doing;
  what += ": ";
  what += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw ReadingStoreError(kind, what);
}

// One statement of the store, its values bound by position from 1.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql, Kind onFailure) : db_(db), onFailure_(onFailure) {
    const int code = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    if (code != SQLITE_OK) fail(db, code, onFailure, "preparing a statement");
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int parameter, long long value) {
    sqlite3_bind_int64(statement_, parameter, value);
    return *this;
  }
  Statement& bind(int parameter, const std::string& value) {
    sqlite3_bind_text(statement_, parameter, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  // Moves to the next row: false at the end.
  bool step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    fail(db_, code, onFailure_, "running a statement");
  }
  long long integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string(bytes,
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
  }

 private:
  sqlite3* db_;
  Kind onFailure_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

ReadingStore::ReadingStore(const std::string& path) {
  const int code =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close(db_);
    db_ = nullptr;
    throw ReadingStoreError(Kind::Unavailable,
                            "The reading store " + path + " cannot be opened: " + reason);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  try {
    prepareSchema();
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

ReadingStore::~ReadingStore() { sqlite3_close(db_); }

void ReadingStore::run(const char* sql) {
  char* message = nullptr;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  sqlite3_free(message);
  if (code != SQLITE_OK) fail(db_, code, Kind::WriteFailed, "writing");
}

void ReadingStore::prepareSchema() {
  {
    // Reads the header: a file that is no database fails here.
    Statement version(db_, "PRAGMA user_version", Kind::Unavailable);
    version.step();
    if (version.integer(0) > kSchemaVersion) {
      throw ReadingStoreError(Kind::Newer, "The reading store was written by a newer version");
    }
  }
  {
    Statement check(db_, "PRAGMA quick_check", Kind::Unavailable);
    if (check.step() && check.text(0) != "ok") {
      throw ReadingStoreError(Kind::Damaged, "The reading store is damaged: " + check.text(0));
    }
  }
  {
    // Both read in one statement, so from one state of the file: read one
    // after the other, a second reader starting on a new store could see the
    // version from before the first reader made the tables and the tables
    // from after, and take the store for another program's.
    Statement versionAndTables(
        db_, "SELECT (SELECT user_version FROM pragma_user_version), count(*) FROM sqlite_master",
        Kind::Unavailable);
    versionAndTables.step();
    // A database of something else under our name: not ours to change.
    if (versionAndTables.integer(0) == 0 && versionAndTables.integer(1) != 0) {
      throw ReadingStoreError(Kind::Damaged, "The reading store holds tables of another kind");
    }
  }
  {
    Statement wal(db_, "PRAGMA journal_mode = WAL", Kind::Unavailable);
    wal.step();
  }
  // Each page shown is a write: in WAL mode NORMAL syncs at checkpoints only,
  // and a power cut can lose the last place but never damage the file.
  run("PRAGMA synchronous = NORMAL");
  // Two readers starting on a new store: the first one to write makes the
  // tables, the other finds them made.
  Statement begin(db_, "BEGIN IMMEDIATE", Kind::Unavailable);
  begin.step();
  try {
    Statement version(db_, "PRAGMA user_version", Kind::Unavailable);
    version.step();
    // The tables and the version are made in one transaction: the version
    // still 0 means no tables yet.
    if (version.integer(0) == 0) run(kSchema);
    run("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

long long ReadingStore::catalogueKey(const std::string& path, const std::string& fingerprint) {
  {
    Statement known(db_, "SELECT key, fingerprint FROM catalogues WHERE path = ?1",
                    Kind::Unavailable);
    known.bind(1, path);
    if (known.step()) {
      const long long key = known.integer(0);
      if (known.text(1) != fingerprint) setFingerprint(key, fingerprint);
      return key;
    }
  }
  // Another reader may have added it meanwhile: then its row stands.
  Statement add(db_,
                "INSERT INTO catalogues (path, fingerprint) VALUES (?1, ?2) "
                "ON CONFLICT (path) DO UPDATE SET fingerprint = excluded.fingerprint "
                "RETURNING key",
                Kind::WriteFailed);
  add.bind(1, path).bind(2, fingerprint);
  add.step();
  const long long key = add.integer(0);
  while (add.step()) {
  }
  return key;
}

std::optional<long long> ReadingStore::knownCatalogue(const std::string& path) {
  Statement known(db_, "SELECT key FROM catalogues WHERE path = ?1", Kind::Unavailable);
  known.bind(1, path);
  if (!known.step()) return std::nullopt;
  return known.integer(0);
}

std::vector<std::pair<long long, std::string>> ReadingStore::cataloguesWithFingerprint(
    const std::string& fingerprint) {
  Statement read(db_, "SELECT key, path FROM catalogues WHERE fingerprint = ?1 ORDER BY key",
                 Kind::Unavailable);
  read.bind(1, fingerprint);
  std::vector<std::pair<long long, std::string>> found;
  while (read.step()) found.emplace_back(read.integer(0), read.text(1));
  return found;
}

void ReadingStore::moveCatalogue(long long key, const std::string& path) {
  Statement move(db_, "UPDATE catalogues SET path = ?2 WHERE key = ?1", Kind::WriteFailed);
  move.bind(1, key).bind(2, path).step();
}

std::vector<std::pair<long long, std::string>> ReadingStore::catalogueFingerprints() {
  Statement read(db_, "SELECT key, fingerprint FROM catalogues ORDER BY key", Kind::Unavailable);
  std::vector<std::pair<long long, std::string>> found;
  while (read.step()) found.emplace_back(read.integer(0), read.text(1));
  return found;
}

void ReadingStore::setFingerprint(long long key, const std::string& fingerprint) {
  Statement update(db_, "UPDATE catalogues SET fingerprint = ?2 WHERE key = ?1", Kind::WriteFailed);
  update.bind(1, key).bind(2, fingerprint).step();
}

std::optional<ReadingPlace> ReadingStore::lastPlace(long long catalogue) {
  Statement read(db_,
                 "SELECT address, group_id, page, group_name, group_path, scroll_y "
                 "FROM last_places WHERE catalogue = ?1",
                 Kind::Unavailable);
  read.bind(1, catalogue);
  if (!read.step()) return std::nullopt;
  return ReadingPlace{read.text(0),
                      static_cast<int>(read.integer(1)),
                      static_cast<int>(read.integer(2)),
                      read.text(3),
                      read.text(4),
                      static_cast<int>(read.integer(5))};
}

void ReadingStore::saveLastPlace(long long catalogue, const ReadingPlace& place) {
  Statement save(db_,
                 "INSERT OR REPLACE INTO last_places (catalogue, address, group_id, page, "
                 "group_name, group_path, scroll_y) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                 Kind::WriteFailed);
  save.bind(1, catalogue).bind(2, place.address).bind(3, place.groupId).bind(4, place.page);
  save.bind(5, place.groupName).bind(6, place.groupPath).bind(7, place.scrollY).step();
}

void ReadingStore::saveScrollPosition(long long catalogue, int scrollY) {
  Statement save(db_, "UPDATE last_places SET scroll_y = ?2 WHERE catalogue = ?1",
                 Kind::WriteFailed);
  save.bind(1, catalogue).bind(2, scrollY).step();
}

std::vector<Bookmark> ReadingStore::bookmarks(long long catalogue) {
  Statement read(db_,
                 "SELECT id, group_id, page, prayer_id, group_name, group_path, opening_words "
                 "FROM bookmarks WHERE catalogue = ?1 ORDER BY id",
                 Kind::Unavailable);
  read.bind(1, catalogue);
  std::vector<Bookmark> found;
  while (read.step()) {
    found.push_back(Bookmark{read.integer(0), static_cast<int>(read.integer(1)),
                             static_cast<int>(read.integer(2)), static_cast<int>(read.integer(3)),
                             read.text(4), read.text(5), read.text(6)});
  }
  return found;
}

bool ReadingStore::addBookmark(long long catalogue, const Bookmark& bookmark) {
  Statement add(db_,
                "INSERT OR IGNORE INTO bookmarks (catalogue, group_id, page, prayer_id, "
                "group_name, group_path, opening_words) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                Kind::WriteFailed);
  add.bind(1, catalogue).bind(2, bookmark.groupId).bind(3, bookmark.page);
  add.bind(4, bookmark.prayerId).bind(5, bookmark.groupName).bind(6, bookmark.groupPath);
  add.bind(7, bookmark.openingWords).step();
  return sqlite3_changes(db_) > 0;
}

bool ReadingStore::removeBookmark(long long catalogue, long long id) {
  Statement remove(db_, "DELETE FROM bookmarks WHERE catalogue = ?1 AND id = ?2",
                   Kind::WriteFailed);
  remove.bind(1, catalogue).bind(2, id).step();
  return sqlite3_changes(db_) > 0;
}

}  // namespace zelvaran
