#include "places/cached_catalogue.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "catalog/catalog_cache_slot.h"
#include "catalog/catalog_connection.h"
#include "places/catalogue_cache.h"
#include "places/file_state.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

// Everything besides the file's bytes that decides what the cache holds.
std::string variantOf(const CatalogSettings& s, int formatVersion) {
  std::string variant = "format " + std::to_string(formatVersion);
  for (const std::string* name :
       {&s.groupTable, &s.prayerTable, &s.groupIdField, &s.fatherIdField, &s.prayerIdField,
        &s.prayerGroupField, &s.prayerOrder, &s.textField, &s.translateField}) {
    variant += "\n" + *name;
  }
  return variant;
}

class CacheSlot : public CatalogCacheSlot {
 public:
  // databaseFile: the new cache file the catalogue was converted into, to be
  // kept; none when the database came from the cache, or is in memory
  // (databaseSaved tells which).
  CacheSlot(std::unique_ptr<CatalogueCache> cache, bool databaseSaved, Diagnostics diagnostics,
            std::optional<LockedFile> databaseFile = {})
      : cache_(std::move(cache)),
        databaseFile_(std::move(databaseFile)),
        databaseSaved_(databaseSaved),
        diagnostics_(std::move(diagnostics)) {}
  // A database never kept (the reader ended first) is not left in the cache;
  // the connection reads on from the removed file.
  ~CacheSlot() override {
    if (databaseFile_) databaseFile_->remove();
  }
  CacheSlot(const CacheSlot&) = delete;
  CacheSlot& operator=(const CacheSlot&) = delete;

  // Looked for when first asked (by the search index's worker), so that
  // checking it does not hold up the opening, and again after a new one is
  // kept.
  std::span<const std::byte> savedSearchIndex() const override {
    const std::lock_guard lock(indexMutex_);
    if (!indexLooked_) index_ = cache_->find(CacheKind::searchIndex);
    indexLooked_ = true;
    return index_ ? index_->bytes() : std::span<const std::byte>();
  }

  void saveDatabase(CatalogConnection& connection) override {
    if (databaseSaved_) return;
    databaseSaved_ = true;
    if (databaseFile_) {
      keep(*databaseFile_);
      databaseFile_.reset();
      return;
    }
    save(CacheKind::database, [&](const std::string& file) { connection.saveTo(file); });
  }

  void saveSearchIndex(const std::function<void(const std::string& file)>& write) override {
    if (!save(CacheKind::searchIndex, write)) return;
    // Looked for again; one mapped before stays mapped, as views of it may
    // still be held.
    const std::lock_guard lock(indexMutex_);
    if (index_) passedOver_.push_back(std::move(index_));
    indexLooked_ = false;
  }

 private:
  bool save(CacheKind kind, const std::function<void(const std::string& file)>& write) {
    return attempt(kind, [&] { cache_->store(kind, write); });
  }

  // The connection goes on reading the file wherever it is named, or after it
  // is removed.
  void keep(const LockedFile& file) {
    attempt(CacheKind::database, [&] { cache_->keep(CacheKind::database, file); });
  }

  // Keeping a file of that kind, told either way; a failure costs only speed.
  bool attempt(CacheKind kind, const std::function<void()>& keeping) {
    const char* what = kind == CacheKind::database ? "catalogue database" : "search index";
    try {
      keeping();
      tell(std::string(what) + " kept in the cache " + cache_->folder());
      return true;
    } catch (const std::exception& failure) {
      tell(std::string(what) + " not kept in the cache: " + failure.what());
      return false;
    }
  }

  void tell(const std::string& message) const {
    if (diagnostics_) diagnostics_(message);
  }

  std::unique_ptr<CatalogueCache> cache_;
  std::optional<LockedFile> databaseFile_;
  mutable std::mutex indexMutex_;
  mutable bool indexLooked_ = false;
  mutable std::shared_ptr<const MappedFile> index_;
  std::vector<std::shared_ptr<const MappedFile>> passedOver_;
  bool databaseSaved_;
  Diagnostics diagnostics_;
};

std::unique_ptr<CatalogueCache> cacheOf(const std::string& path,
                                        const CatalogueFingerprint& fingerprint,
                                        const CatalogSettings& settings,
                                        const CatalogueCacheOptions& options,
                                        const Diagnostics& diagnostics) {
  try {
    const std::string folder = options.folder.empty() ? catalogueCacheFolder() : options.folder;
    return CatalogueCache::forCatalogue(path, fingerprint, folder,
                                        variantOf(settings, options.formatVersion));
  } catch (const std::exception& failure) {
    if (diagnostics) diagnostics(std::string("no catalogue cache: ") + failure.what());
    return nullptr;
  }
}

// The catalogue from the database the cache holds; null when it holds none
// that opens.
std::unique_ptr<Catalog> openCached(const CatalogueCache& cache, const CatalogSettings& settings,
                                    const Diagnostics& diagnostics) {
  auto database = cache.find(CacheKind::database);
  if (!database) return nullptr;
  try {
    const auto bytes = database->bytes();
    auto connection = CatalogConnection::openImage(bytes, std::move(database), settings);
    return Catalog::adopt(std::move(connection), settings);
  } catch (const std::exception& failure) {
    if (diagnostics) diagnostics(std::string("cached catalogue passed over: ") + failure.what());
    return nullptr;
  }
}

// Whether the cache folder has room for the database made of the catalogue
// (about the catalogue's size); a folder that fills up meanwhile costs a
// second conversion, in memory.
bool hasRoomFor(const std::string& folder, const std::string& path) {
  struct statvfs space {};
  struct stat catalogue {};
  return ::statvfs(folder.c_str(), &space) == 0 && ::stat(path.c_str(), &catalogue) == 0 &&
         static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize >
             2 * static_cast<std::uint64_t>(catalogue.st_size);
}

// The catalogue converted straight into a new file of the cache and read from
// there, so that it is never held in memory; null, with no databaseFile, when
// the cache folder cannot take it.
std::unique_ptr<Catalog> convertIntoCache(const std::string& path, const CatalogSettings& settings,
                                          const std::string& jetReader, const CatalogueCache& cache,
                                          std::optional<LockedFile>& databaseFile,
                                          const Diagnostics& diagnostics) {
  const auto tell = [&](const std::string& message) {
    if (diagnostics) diagnostics(message);
  };
  if (!hasRoomFor(cache.folder(), path)) {
    tell("catalogue converted in memory: no room in the cache " + cache.folder());
    return nullptr;
  }
  try {
    databaseFile = cache.newFile();
    auto connection = CatalogConnection::open(path, settings, jetReader, databaseFile->path());
    return Catalog::adopt(std::move(connection), settings);
  } catch (const StoreFileError& failure) {
    tell(std::string("catalogue converted in memory: ") + failure.what());
  } catch (const CatalogError&) {
    if (databaseFile) databaseFile->remove();
    throw;
  } catch (const ReaderError& failure) {
    tell(std::string("catalogue converted in memory: ") + failure.what());
  }
  if (databaseFile) databaseFile->remove();
  databaseFile.reset();
  return nullptr;
}

}  // namespace

std::unique_ptr<Catalog> openCatalogueThroughCache(const std::string& path,
                                                   CatalogSettings settings,
                                                   const std::string& jetReader,
                                                   Diagnostics diagnostics,
                                                   const CatalogueCacheOptions& options) {
  const CatalogueFingerprint fingerprint =
      options.fingerprint.taken() ? options.fingerprint : CatalogueFingerprint::of(path);
  auto cache = cacheOf(path, fingerprint, settings, options, diagnostics);
  if (!cache) return Catalog::open(path, std::move(settings), jetReader);
  if (auto catalog = openCached(*cache, settings, diagnostics)) {
    if (diagnostics) diagnostics("catalogue opened from the cache " + cache->folder());
    catalog->setCacheSlot(std::make_shared<CacheSlot>(std::move(cache), true, diagnostics));
    return catalog;
  }
  std::optional<LockedFile> databaseFile;
  auto catalog = convertIntoCache(path, settings, jetReader, *cache, databaseFile, diagnostics);
  if (!catalog) catalog = Catalog::open(path, settings, jetReader);
  // A file that changed from when it was opened to be fingerprinted (which is
  // before it was converted) is not the one converted; one that could not be
  // fingerprinted has no cache.
  const std::optional<FileState>& fingerprinted = fingerprint.fileState();
  if (fingerprinted && cache->fingerprinted() && fingerprinted == fileStateOf(path)) {
    catalog->setCacheSlot(
        std::make_shared<CacheSlot>(std::move(cache), false, diagnostics, std::move(databaseFile)));
  } else if (databaseFile) {
    databaseFile->remove();
  }
  return catalog;
}

std::unique_ptr<Catalog> openPlacesCatalogue(const ReaderPlaces& places,
                                             const std::string& jetReader,
                                             Diagnostics diagnostics) {
  CatalogueCacheOptions options;
  options.fingerprint = places.catalogueFingerprint;
  return openCatalogueThroughCache(places.catalogFile, CatalogSettings{}, jetReader,
                                   std::move(diagnostics), options);
}

}  // namespace zelvaran
