#include "search/prayer_finder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <string>
#include <unordered_set>

#include "search/text_index.h"

namespace zelvaran {
namespace {

// Group membership of a scope: every group for {-1}.
class GroupScope {
 public:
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

struct PrayerFinder::Built {
  explicit Built(FoldedCorpus corpus) : index(std::move(corpus)) {}
  TextIndex index;
  std::vector<int> groupOf;              // by document
  std::vector<std::int64_t> positionOf;  // by document
};

PrayerFinder::PrayerFinder(Catalog& catalog, IndexBuild when, Diagnostics diagnostics)
    : catalog_(catalog), diagnostics_(std::move(diagnostics)) {
  if (when == IndexBuild::InBackground) worker_ = std::thread([this] { build(); });
}

void PrayerFinder::buildIndex() {
  if (!worker_.joinable() && !indexReady()) build();
}

PrayerFinder::~PrayerFinder() {
  stop_.store(true);
  if (worker_.joinable()) worker_.join();
}

void PrayerFinder::build() {
  const auto started = std::chrono::steady_clock::now();
  FoldedCorpus corpus;
  std::vector<int> groupOf;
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
    if (diagnostics_) diagnostics_(std::string("search index not built: ") + failure.what());
    return;
  } catch (...) {
    if (diagnostics_) diagnostics_("search index not built: an unknown failure");
    return;
  }
  if (stop_.load()) return;
  auto built = std::make_unique<Built>(std::move(corpus));
  built->groupOf = std::move(groupOf);
  built->positionOf = std::move(positionOf);
  built_ = std::move(built);
  ready_.store(true, std::memory_order_release);
  if (diagnostics_) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    diagnostics_("search index built in " + std::to_string(took.count()) + " ms");
  }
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
    if (scope.holds(built_->groupOf[document])) {
      hits.positions.push_back(built_->positionOf[document]);
    }
  }
  return hits;
}

PrayerPage pageOfHits(Catalog& catalog, const SearchHits& hits, long long offset, int limit) {
  PrayerPage page;
  page.totalCount = static_cast<int>(hits.positions.size());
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
    if (scope.holds(row.groupId) && documentMatches(fields, query)) {
      hits.positions.push_back(row.position);
    }
    return true;
  });
  return hits;
}

}  // namespace zelvaran
