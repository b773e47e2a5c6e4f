#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "places/catalogue_fingerprint.h"
#include "places/locked_file.h"
#include "places/mapped_file.h"

namespace zelvaran {

// The folder of the catalogue caches: ($XDG_CACHE_HOME, else ~/.cache)/zelvaran,
// made and checked by privateUserFolder. Throws ReaderError when there is none
// or it is refused.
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
  // The cache of the catalogue whose fingerprint is being taken (so that a
  // catalogue the cache does not hold is converted meanwhile); null when it
  // could not be opened. Removes the new files in folder that their writers
  // left unfinished.
  static std::unique_ptr<CatalogueCache> forCatalogue(const std::string& catalogFile,
                                                      const CatalogueFingerprint& fingerprint,
                                                      const std::string& folder,
                                                      const std::string& variant);
  CatalogueCache(const CatalogueCache&) = delete;
  CatalogueCache& operator=(const CatalogueCache&) = delete;

  // The cached file of that kind, checked whole and mapped; null when there is
  // none that is whole and this catalogue's, or the catalogue could not be
  // read. Waits for the fingerprint only when the folder holds a file of that
  // kind for this catalogue's path.
  std::shared_ptr<const MappedFile> find(CacheKind kind) const;

  // A new cache file: write fills the file at the path it is given (made
  // empty and private); the file is then synced, sealed and renamed into
  // place, and every other file of this kind for this catalogue path removed.
  // Throws ReaderError when a step fails, or the catalogue could not be read;
  // no part of the new file is left.
  void store(CacheKind kind, const std::function<void(const std::string& file)>& write) const;
  // The same in two steps, for a file written meanwhile by others: a new,
  // empty and private file to fill ("<path prefix><random>.tmp", locked while
  // the object lives: a writer that ends without keeping or removing it leaves
  // it unlocked, and the next forCatalogue removes it), and its keeping
  // (synced, sealed, renamed into place, the others removed; removed itself
  // when a step fails).
  LockedFile newFile() const;
  void keep(CacheKind kind, const LockedFile& file) const;

  const std::string& folder() const { return folder_; }
  // Waits for the catalogue's fingerprint; false when it failed.
  bool fingerprinted() const { return fingerprint_.digest().has_value(); }
  // The start of the names of this catalogue's current cache files; waits
  // for the fingerprint, and throws ReaderError when it failed.
  std::string namePrefix() const { return pathPrefix_ + key() + "-"; }

 private:
  CatalogueCache(std::string folder, std::string pathPrefix, CatalogueFingerprint fingerprint,
                 std::string variantKey)
      : folder_(std::move(folder)),
        pathPrefix_(std::move(pathPrefix)),
        fingerprint_(std::move(fingerprint)),
        variantKey_(std::move(variantKey)) {}

  std::string key() const;

  std::string folder_;
  std::string pathPrefix_;  // "catalogue-<path>-"
  CatalogueFingerprint fingerprint_;
  std::string variantKey_;
};

}  // namespace zelvaran
