/*
 * Answers a search with the file positions of matching prayers, either from an index or, until one
 * is published, by folding and testing the catalogue's rows one by one. A worker thread tries
 * three sources in turn: the index saved in the catalogue's cache, one built into that cache and
 * read back, and one built in memory. Whichever succeeds fills built_ and then sets ready_, and
 * this order lets find read built_ without a lock. The stop_ flag ends a build between two rows,
 * and a partly built index is not published.
 */
#include "search/prayer_finder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "catalog/catalog_cache_slot.h"
#include "search/index_image.h"
#include "search/text_index.h"

namespace zelvaran {
namespace {

// Group membership of a scope: every group for {-1}.
class GroupScope {
 public:
  // Only a lone -1 means every group; in {-1, 3} it is an ordinary id. The -1 is also kept in the
  // set, so empty() stays false for that scope.
  explicit GroupScope(const std::vector<int>& groupIds)
      : all_(groupIds.size() == 1 && groupIds.front() == -1),
        groups_(groupIds.begin(), groupIds.end()) {}
  bool empty() const { return groups_.empty(); }
  bool holds(int groupId) const { return all_ || groups_.count(groupId) > 0; }

 private:
  bool all_;
  std::unordered_set<int> groups_;
};

}  // namespace

// Document d of the index has its group and position at element d of the two views. The views may
// point into this object's own vectors, so they are declared after them and are set once those are
// filled.
struct PrayerFinder::Built {
  // Built from the catalogue: the parts are held here.
  Built(FoldedCorpus corpus, std::vector<std::int32_t> groups, std::vector<std::int64_t> positions)
      : index(std::move(corpus)),
        groupOf(std::move(groups)),
        positionOf(std::move(positions)),
        groupView(groupOf),
        positionView(positionOf) {}
  // Read from a saved image, which holds the parts.
  explicit Built(const IndexImage& image)
      : index(TextIndex::over(image.index)),
        groupView(image.groupOf),
        positionView(image.positionOf) {}

  TextIndex index;
  std::vector<std::int32_t> groupOf;     // by document
  std::vector<std::int64_t> positionOf;  // by document
  std::span<const std::int32_t> groupView;
  std::span<const std::int64_t> positionView;
};

PrayerFinder::PrayerFinder(Catalog& catalog, IndexBuild when, Diagnostics diagnostics)
    : catalog_(catalog), diagnostics_(std::move(diagnostics)) {
  // Started in the body, when every member that work() uses has been constructed.
  if (when == IndexBuild::InBackground) worker_ = std::thread([this] { work(); });
}

void PrayerFinder::buildIndex() {
  // A joinable worker may still be building, and it counts as such until waitForIndex has joined
  // it.
  if (!worker_.joinable() && !indexReady() && !readSavedIndex()) build();
}

PrayerFinder::~PrayerFinder() {
  // Set before the join, which would otherwise last until the whole build is done.
  stop_.store(true);
  if (worker_.joinable()) worker_.join();
}

void PrayerFinder::tell(const std::string& message) const {
  if (diagnostics_) diagnostics_(message);
}

void PrayerFinder::work() {
  // Saved whole even when the finder is asked to stop meanwhile: the next
  // start then opens at once.
  if (CatalogCacheSlot* slot = catalog_.cacheSlot()) slot->saveDatabase(catalog_.connection());
  if (stop_.load() || readSavedIndex() || buildIntoCache()) return;
  // buildIntoCache also returns false when it was stopped, so the flag is read again before the
  // build in memory.
  if (!stop_.load()) build();
}

bool PrayerFinder::readSavedIndex() {
  if (!takeSavedIndex()) return false;
  tell("search index read from the cache");
  return true;
}

bool PrayerFinder::takeSavedIndex() {
  CatalogCacheSlot* slot = catalog_.cacheSlot();
  if (!slot) return false;
  const auto image = readIndexImage(slot->savedSearchIndex());
  if (!image) return false;
  built_ = std::make_unique<Built>(*image);
  // The release pairs with the acquire in indexReady: a thread that sees true also sees the
  // finished built_.
  ready_.store(true, std::memory_order_release);
  return true;
}

bool PrayerFinder::buildIntoCache() {
  CatalogCacheSlot* slot = catalog_.cacheSlot();
  if (!slot) return false;
  const auto started = std::chrono::steady_clock::now();
  // Becomes true only after finish() has run, so an index left over from a save that failed is not
  // taken for a new one.
  bool written = false;
  slot->saveSearchIndex([&](const std::string& file) {
    IndexImageWriter writer(file);
    catalog_.forEachPrayer([&](const PrayerView& row) {
      if (stop_.load(std::memory_order_relaxed)) return false;
      // The same two fields in the same order as in build and scan, so that all three match alike.
      const std::array<std::string_view, 2> fields{row.text, row.translation};
      writer.addDocument(fields, row.groupId, row.position);
      return true;
    });
    // A cut index is no index: the save is given up.
    if (stop_.load()) throw std::runtime_error("the finder was stopped");
    writer.finish();
    written = true;
  });
  if (!written || !takeSavedIndex()) return false;
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  tell("search index built into the cache in " + std::to_string(took.count()) + " ms");
  return true;
}

void PrayerFinder::build() {
  const auto started = std::chrono::steady_clock::now();
  FoldedCorpus corpus;
  std::vector<std::int32_t> groupOf;
  std::vector<std::int64_t> positionOf;
  try {
    catalog_.forEachPrayer([&](const PrayerView& row) {
      if (stop_.load(std::memory_order_relaxed)) return false;
      const std::array<std::string_view, 2> fields{row.text, row.translation};
      corpus.addDocument(fields);
      groupOf.push_back(row.groupId);
      positionOf.push_back(row.position);
      return true;
    });
  } catch (const std::exception& failure) {
    // The catalogue failed while it was read: searches keep scanning, and the
    // same failure reaches the user through them.
    tell(std::string("search index not built: ") + failure.what());
    return;
  } catch (...) {
    tell("search index not built: an unknown failure");
    return;
  }
  // The walk may have ended early, leaving a corpus that lacks the later prayers.
  if (stop_.load()) return;
  built_ = std::make_unique<Built>(std::move(corpus), std::move(groupOf), std::move(positionOf));
  ready_.store(true, std::memory_order_release);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  tell("search index built in " + std::to_string(took.count()) + " ms");
}

void PrayerFinder::waitForIndex() {
  if (worker_.joinable()) worker_.join();
}

SearchHits PrayerFinder::find(const std::vector<int>& groupIds, const SearchQuery& query) {
  if (!indexReady()) return scan(groupIds, query);
  const GroupScope scope(groupIds);
  SearchHits hits;
  if (scope.empty()) return hits;
  for (DocumentId document : built_->index.find(query)) {
    // Documents come in ascending order, so all that follow would be out of range too.
    if (document >= built_->groupView.size()) break;  // a list that names no document
    if (scope.holds(built_->groupView[document])) {
      hits.positions.push_back(built_->positionView[document]);
    }
  }
  return hits;
}

PrayerPage pageOfHits(Catalog& catalog, const SearchHits& hits, long long offset, int limit) {
  PrayerPage page;
  page.totalCount = static_cast<int>(hits.positions.size());
  // With 45 hits, offset 40 and limit 20 give rows 40 to 44; an offset of 60 is clamped to 45 and
  // gives no rows, while the total stays 45.
  const auto from = static_cast<std::size_t>(std::clamp<long long>(offset, 0, page.totalCount));
  const std::size_t to =
      std::min(hits.positions.size(), from + static_cast<std::size_t>(std::max(limit, 0)));
  page.rows = catalog.prayersAt({hits.positions.begin() + static_cast<std::ptrdiff_t>(from),
                                 hits.positions.begin() + static_cast<std::ptrdiff_t>(to)});
  return page;
}

SearchHits PrayerFinder::scan(const std::vector<int>& groupIds, const SearchQuery& query) {
  const GroupScope scope(groupIds);
  SearchHits hits;
  if (scope.empty()) return hits;
  catalog_.forEachPrayer([&](const PrayerView& row) {
    const std::array<std::string_view, 2> fields{row.text, row.translation};
    // The group is tested first, as documentMatches has to fold both texts of the row.
    if (scope.holds(row.groupId) && documentMatches(fields, query)) {
      hits.positions.push_back(row.position);
    }
    return true;
  });
  return hits;
}

}  // namespace zelvaran
