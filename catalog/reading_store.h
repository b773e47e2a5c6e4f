#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/reader_error.h"

struct sqlite3;

namespace zelvaran {

// Why the reading store cannot be used.
class ReadingStoreError : public ReaderError {
 public:
  enum class Kind {
    Damaged,      // not a database of ours, or a damaged one: set it aside
    Newer,        // written by a newer version: leave it as it is
    Unavailable,  // cannot be opened or created (no folder, no permission)
    WriteFailed,  // a write failed (a full disk, a folder made read-only)
  };
  ReadingStoreError(Kind kind, const std::string& what) : ReaderError(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Where a person was in a catalogue: the page shown (its parameters, e.g.
// "?id=12?page=2"), what that page is and the scroll position in the window.
struct ReadingPlace {
  std::string address;
  int groupId = 0;
  int page = 1;
  std::string groupName;  // the group's name as the catalogue had it
  std::string groupPath;  // plain text, the top of the tree first
  int scrollY = 0;
};

// A marked group page (prayerId 0) or prayer, with the names it had when it
// was marked, so that it can still be named when its ids are gone.
struct Bookmark {
  long long id = 0;  // the store's own, for removing it
  int groupId = 0;
  int page = 1;
  int prayerId = 0;
  std::string groupName;
  std::string groupPath;
  std::string openingWords;  // the prayer's, plain text
};

// The person's own data: the last place and the bookmarks of each catalogue,
// in one SQLite file (WAL, so that two readers can both read and write it).
// Entries belong to a catalogue, known by its path; its fingerprint is kept
// so that a catalogue replaced at the same path is noticed. Every failure
// throws ReadingStoreError.
class ReadingStore {
 public:
  static constexpr int kSchemaVersion = 1;

  // Opens the store at path, creating it when there is none, and checks it.
  explicit ReadingStore(const std::string& path);
  ~ReadingStore();
  ReadingStore(const ReadingStore&) = delete;
  ReadingStore& operator=(const ReadingStore&) = delete;

  // The catalogue's key in the store, made on first use; the fingerprint is
  // recorded, that of a replaced file taking the old one's place.
  long long catalogueKey(const std::string& path, const std::string& fingerprint);

  // The key of the catalogue at path, when the store knows it.
  std::optional<long long> knownCatalogue(const std::string& path);
  // The catalogues known by this fingerprint, as key and path.
  std::vector<std::pair<long long, std::string>> cataloguesWithFingerprint(
      const std::string& fingerprint);
  // The catalogue of key now lives at path.
  void moveCatalogue(long long key, const std::string& path);
  // Every catalogue known, as key and the fingerprint it was last seen with.
  std::vector<std::pair<long long, std::string>> catalogueFingerprints();
  // The catalogue of key is now known by fingerprint.
  void setFingerprint(long long key, const std::string& fingerprint);

  std::optional<ReadingPlace> lastPlace(long long catalogue);
  void saveLastPlace(long long catalogue, const ReadingPlace& place);
  // Only the scroll position of the last place.
  void saveScrollPosition(long long catalogue, int scrollY);

  // Oldest first.
  std::vector<Bookmark> bookmarks(long long catalogue);
  // A bookmark of the same page or prayer is kept once: false when there was
  // one already.
  bool addBookmark(long long catalogue, const Bookmark& bookmark);
  // False when there was no such bookmark.
  bool removeBookmark(long long catalogue, long long id);

 private:
  void prepareSchema();
  // Runs SQL without results; failures throw.
  void run(const char* sql);

  sqlite3* db_ = nullptr;
};

}  // namespace zelvaran
