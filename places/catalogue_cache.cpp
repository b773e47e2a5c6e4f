#include "places/catalogue_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "places/file_descriptor.h"
#include "places/file_fingerprint.h"
#include "places/folder_names.h"
#include "places/private_folder.h"
#include "places/stale_file.h"
#include "places/user_environment.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

[[noreturn]] void fail(const std::string& what, int error) {
  throw ReaderError(what + ": " + std::strerror(error));
}

const char* suffixOf(CacheKind kind) { return kind == CacheKind::database ? ".db" : ".index"; }

// The names in folder that satisfy keep.
template <class Keep>
std::vector<std::string> namesWhere(const std::string& folder, Keep&& keep) {
  std::vector<std::string> names = namesIn(folder);
  std::erase_if(names, [&](const std::string& name) { return !keep(name); });
  return names;
}

// The cache file when it is this user's own regular file, not writable by
// others, and its bytes are those its seal names.
std::shared_ptr<const MappedFile> openSealed(const std::string& path, const std::string& seal) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != ::geteuid() || (status.st_mode & 022) != 0 || status.st_size <= 0) {
    return nullptr;
  }
  const auto fingerprint = fingerprintOf(file.get());
  if (!fingerprint || fingerprint->digest != seal ||
      fingerprint->size != static_cast<std::uint64_t>(status.st_size)) {
    return nullptr;
  }
  try {
    return std::make_shared<const MappedFile>(file.get(), static_cast<std::size_t>(status.st_size));
  } catch (const ReaderError&) {
    return nullptr;
  }
}

// Synced, then sealed with the fingerprint of what is on disk.
std::string syncAndSeal(const std::string& temporary) {
  const FileDescriptor file(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) fail("Cannot read " + temporary, errno);
  if (!S_ISREG(status.st_mode)) throw ReaderError(temporary + " is not a regular file");
  if (::fsync(file.get()) != 0) fail("Cannot sync " + temporary, errno);
  const auto fingerprint = fingerprintOf(file.get());
  if (!fingerprint) fail("Cannot read " + temporary, errno);
  return fingerprint->digest;
}

void syncFolder(const std::string& folder) {
  const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

constexpr std::string_view kTemporarySuffix = ".tmp";

}  // namespace

std::string catalogueCacheFolder() {
  const std::string base = userCacheBase();
  if (base.empty()) throw ReaderError("No cache folder: neither XDG_CACHE_HOME nor a home is set");
  return privateUserFolder(base);
}

std::unique_ptr<CatalogueCache> CatalogueCache::forCatalogue(
    const std::string& catalogFile, const CatalogueFingerprint& fingerprint,
    const std::string& folder, const std::string& variant) {
  if (!fingerprint.fileState()) return nullptr;
  // Left by conversions that did not finish (killed, or their reader crashed),
  // of any catalogue: the writer of each holds its lock.
  removeStaleFiles(folder, [](const std::string& name) {
    return name.starts_with("catalogue-") && name.ends_with(kTemporarySuffix);
  });
  std::error_code error;
  std::string path = std::filesystem::weakly_canonical(catalogFile, error).string();
  if (error) path = catalogFile;
  return std::unique_ptr<CatalogueCache>(
      new CatalogueCache(folder, "catalogue-" + shortFingerprintOf(path) + "-", fingerprint,
                         shortFingerprintOf(variant)));
}

std::string CatalogueCache::key() const {
  const std::optional<std::string> digest = fingerprint_.digest();
  if (!digest) throw ReaderError("The catalogue could not be read to fingerprint it");
  return *digest + variantKey_;
}

std::shared_ptr<const MappedFile> CatalogueCache::find(CacheKind kind) const {
  const std::string suffix = suffixOf(kind);
  // Of this catalogue's path, whatever its bytes: with none, no need to wait
  // for the fingerprint.
  const auto ofThisPath = namesWhere(folder_, [&](const std::string& name) {
    return name.starts_with(pathPrefix_) && name.ends_with(suffix);
  });
  if (ofThisPath.empty() || !fingerprinted()) return nullptr;
  const std::string prefix = namePrefix();
  for (const std::string& name : ofThisPath) {
    if (!name.starts_with(prefix)) continue;
    const std::string seal =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (auto mapped = openSealed(folder_ + "/" + name, seal)) return mapped;
  }
  return nullptr;
}

void CatalogueCache::store(CacheKind kind,
                           const std::function<void(const std::string& file)>& write) const {
  const LockedFile file = newFile();
  try {
    write(file.path());
  } catch (...) {
    file.remove();
    throw;
  }
  keep(kind, file);
}

// Named by the path alone, so that a file converted meanwhile need not wait
// for the fingerprint.
LockedFile CatalogueCache::newFile() const {
  return LockedFile::createUnique(folder_ + "/" + pathPrefix_, std::string(kTemporarySuffix), 0600,
                                  "Cannot create a cache file in the cache folder");
}

void CatalogueCache::keep(CacheKind kind, const LockedFile& file) const {
  std::string kept;
  try {
    kept = namePrefix() + syncAndSeal(file.path()) + suffixOf(kind);
    if (::rename(file.path().c_str(), (folder_ + "/" + kept).c_str()) != 0) {
      fail("Cannot name the cache file " + kept, errno);
    }
  } catch (...) {
    file.remove();
    throw;
  }
  syncFolder(folder_);
  // Earlier versions of this catalogue, other format versions, damaged or
  // foreign files of this kind: none of them will be used again.
  const std::string suffix = suffixOf(kind);
  const auto unused = namesWhere(folder_, [&](const std::string& name) {
    return name.starts_with(pathPrefix_) && name.ends_with(suffix) && name != kept;
  });
  for (const std::string& name : unused) ::unlink((folder_ + "/" + name).c_str());
}

}  // namespace zelvaran
