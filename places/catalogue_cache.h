#pragma once

#include <functional>
#include <memory>
#include <string>

#include "places/mapped_file.h"

namespace zelvaran {

// The folder of the catalogue caches: ($XDG_CACHE_HOME, else ~/.cache)/zelvaran,
// made with mode 0700 when missing. Throws ReaderError when there is none, or
// when it is a symbolic link, another user's or open to other users.
std::string catalogueCacheFolder();

// What the cache keeps of a catalogue: the converted database and the search
// index, a file each.
enum class CacheKind { database, searchIndex };

// The cache files of one catalogue file. Each is named
// catalogue-<path>-<key>-<seal>.<db|index>: <path> stands for the catalogue's
// path (so that its older caches can be found and removed), <key> for its
// bytes and the variant (the format version and the names the conversion
// used), <seal> for the cache file's own bytes. A file is used only when it
// is a regular file of this user, not open to others, and its bytes match its
// seal; anything else is passed over, and replaced by the next store.
class CatalogueCache {
 public:
  // Reads the catalogue once to fingerprint it; null when it cannot be read.
  static std::unique_ptr<CatalogueCache> forCatalogue(const std::string& catalogFile,
                                                      const std::string& folder,
                                                      const std::string& variant);

  // The cached file of that kind, checked whole and mapped; null when there is
  // none that is whole and this catalogue's.
  std::shared_ptr<const MappedFile> find(CacheKind kind) const;

  // A new cache file: write fills the file at the path it is given (made
  // empty and private); the file is then synced, sealed and renamed into
  // place, and every other file of this kind for this catalogue path removed.
  // Throws ReaderError when a step fails; no part of the new file is left.
  void store(CacheKind kind, const std::function<void(const std::string& file)>& write) const;
  // The same in two steps, for a file written meanwhile by others: a new,
  // empty and private file to fill, and its keeping (synced, sealed, renamed
  // into place, the others removed; removed itself when a step fails).
  std::string newFile() const;
  void keep(CacheKind kind, const std::string& file) const;

  const std::string& folder() const { return folder_; }
  // The start of the names of this catalogue's current cache files.
  std::string namePrefix() const { return pathPrefix_ + key_ + "-"; }

 private:
  CatalogueCache(std::string folder, std::string pathPrefix, std::string key)
      : folder_(std::move(folder)), pathPrefix_(std::move(pathPrefix)), key_(std::move(key)) {}

  std::string folder_;
  std::string pathPrefix_;  // "catalogue-<path>-"
  std::string key_;
};

}  // namespace zelvaran
