#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalog/catalog.h"
#include "search/search_query.h"
#include "text/diagnostics.h"

namespace zelvaran {

class TextIndex;

// The prayers a search found: their file positions, in file order.
struct SearchHits {
  std::vector<std::int64_t> positions;
};

// Finds prayers whose text or translation holds a term, however either is
// vocalised or spelled (see arabic_fold.h). The index over the catalogue's
// folded texts is built on a worker thread from construction on, so that
// neither opening the catalogue nor the first page waits for it; a search
// made before it is ready scans the catalogue and finds the same prayers. A
// catalogue opened through the cache (see Catalog::cacheSlot) gives the index
// it saved, read in place; otherwise the worker builds the index into the
// cache and reads it from there (having first saved the converted catalogue
// itself), and builds it in memory only when the cache takes no file.
class PrayerFinder {
 public:
  enum class IndexBuild { InBackground, OnRequest };

  // Starts building the index (or, OnRequest, waits for buildIndex); catalog
  // must outlive the finder.
  explicit PrayerFinder(Catalog& catalog, IndexBuild when = IndexBuild::InBackground,
                        Diagnostics diagnostics = {});
  // Stops a build that is still running; a save of the catalogue under way is
  // finished first.
  ~PrayerFinder();
  PrayerFinder(const PrayerFinder&) = delete;
  PrayerFinder& operator=(const PrayerFinder&) = delete;

  // The prayers of the groups (the single id -1: every group; none: nothing)
  // whose text or translation matches the query.
  SearchHits find(const std::vector<int>& groupIds, const SearchQuery& query);

  bool indexReady() const { return ready_.load(std::memory_order_acquire); }
  // Waits for the build to end (for tests and benchmarks).
  void waitForIndex();
  // Builds the index on this thread, unless it is being built or is ready.
  void buildIndex();

 private:
  struct Built;
  void work();
  // Takes the index the catalogue's cache holds; false when it holds none.
  bool readSavedIndex();
  bool takeSavedIndex();  // the same, untold
  // Builds the index straight into the catalogue's cache and reads it from
  // there, so that the folded text is never held in memory; false when there
  // is no cache or it takes no file.
  bool buildIntoCache();
  void build();
  void tell(const std::string& message) const;
  SearchHits scan(const std::vector<int>& groupIds, const SearchQuery& query);

  Catalog& catalog_;
  Diagnostics diagnostics_;  // told how the index build went
  std::atomic<bool> stop_{false};
  std::atomic<bool> ready_{false};
  std::unique_ptr<const Built> built_;  // set once, before ready_
  std::thread worker_;
};

// One page of the prayers found: limit rows from offset, and their total.
PrayerPage pageOfHits(Catalog& catalog, const SearchHits& hits, long long offset, int limit);

}  // namespace zelvaran
