#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace zelvaran {

class CatalogConnection;

// What an opened catalogue keeps between runs, filled in by whoever opened it
// through a cache (see places/cached_catalogue.h): the search index as it lies
// in the cache, and the saving of the converted database and of a new index.
// Saving only costs or gains speed: its failures are told to the opener's
// diagnostics, never thrown. The save calls run on a worker thread.
class CatalogCacheSlot {
 public:
  virtual ~CatalogCacheSlot() = default;

  // The search index kept for this catalogue; empty when there is none. The
  // bytes stay valid while the slot lives.
  virtual std::span<const std::byte> savedSearchIndex() const = 0;
  // Keeps the converted database unless it came from the cache.
  virtual void saveDatabase(CatalogConnection& connection) = 0;
  // Keeps a search index: write fills the (empty) file at the path it is given.
  virtual void saveSearchIndex(const std::function<void(const std::string& file)>& write) = 0;
};

}  // namespace zelvaran
