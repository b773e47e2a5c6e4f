// Page building: a 500-row group page against a bare SQLite read of the same
// 500 rows, on the medium catalogue and on a 100,000-prayer one, and the menu
// of all 500 groups of the medium catalogue.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/bench_catalogs.h"
#include "catalog/catalog.h"
#include "catalog/catalog_connection.h"
#include "pages/content_page.h"
#include "pages/menu_page.h"

namespace zelvaran {
namespace {

// Each opened the first time a benchmark asks for it.
Catalog& catalogue(int which) {
  if (which == 0) {
    static std::unique_ptr<Catalog> medium = Catalog::open(bench::mediumCatalogPath(), {});
    return *medium;
  }
  static std::unique_ptr<Catalog> large = Catalog::open(bench::largeCatalogPath(), {});
  return *large;
}

ContentRequest groupPageRequest(int group) {
  ContentRequest request;
  request.page = PageRequest::fromAddress("/p/mTemp.html?id=" + std::to_string(group));
  request.currentId = group;
  request.indexPath = "/p/mTemp.html";
  return request;
}

// The floor: the same 500 rows' three columns read straight from SQLite on the
// same in-memory database, in the same order, without counting or HTML.
class BareRead {
 public:
  BareRead(Catalog& catalog, int group) {
    sqlite3_prepare_v2(catalog.connection().handle(),
                       "select _text, translate, groupId from prayer2 where groupId = ?1 "
                       "order by `_order` + `id` limit 500",
                       -1, &statement_, nullptr);
    sqlite3_bind_int(statement_, 1, group);
  }
  ~BareRead() { sqlite3_finalize(statement_); }
  std::size_t run() {
    std::size_t length = 0;
    while (sqlite3_step(statement_) == SQLITE_ROW) {
      for (int c = 0; c < 3; ++c) {
        std::string text(reinterpret_cast<const char*>(sqlite3_column_text(statement_, c)),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, c)));
        length += text.size();
      }
    }
    sqlite3_reset(statement_);
    return length;
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Page 1 of a group with more than 500 prayers: 500 rows, and a pager.
void BM_groupPage(benchmark::State& state) {
  Catalog& catalog = catalogue(static_cast<int>(state.range(0)));
  const ContentRequest request = groupPageRequest(static_cast<int>(state.range(1)));
  std::size_t bytes = 0;
  int rows = 0;
  for (auto _ : state) {
    const ContentPage page = buildContentPage(catalog, request);
    bytes = page.html.size();
    rows = std::min(page.paging.totalCount, page.paging.pageSize);
    benchmark::DoNotOptimize(page.html.data());
  }
  state.counters["rows"] = rows;
  state.counters["html_bytes"] = static_cast<double>(bytes);
}

void BM_bareRead(benchmark::State& state) {
  BareRead bare(catalogue(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(bare.run());
}

// The two above in turns within one loop, so that both meet the same load of
// this shared machine: "ratio" is the page's time over the bare read's.
void BM_groupPageOverBareRead(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Catalog& catalog = catalogue(static_cast<int>(state.range(0)));
  const ContentRequest request = groupPageRequest(static_cast<int>(state.range(1)));
  BareRead bare(catalog, static_cast<int>(state.range(1)));
  Clock::duration pageTime{};
  Clock::duration bareTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const ContentPage page = buildContentPage(catalog, request);
    benchmark::DoNotOptimize(page.html.data());
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(bare.run());
    const auto end = Clock::now();
    pageTime += middle - start;
    bareTime += end - middle;
  }
  const auto milliseconds = [&](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["page_ms"] = milliseconds(pageTime);
  state.counters["bare_ms"] = milliseconds(bareTime);
  state.counters["ratio"] = milliseconds(pageTime) / milliseconds(bareTime);
}

void BM_menuPage(benchmark::State& state) {
  Catalog& catalog = catalogue(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string menu = buildMenuPage(catalog, 0);
    bytes = menu.size();
    benchmark::DoNotOptimize(menu.data());
  }
  state.counters["menu_bytes"] = static_cast<double>(bytes);
}

// Medium: groups 477 (642 prayers) and 479 (2,746). Large: groups 272 (720)
// and 1027 (6,529). Each shows 500 rows on page 1. Run side by side, so that
// the ratio of the two is taken on the same machine at the same time.
void groups(benchmark::internal::Benchmark* b) {
  b->Args({0, 477})->Args({0, 479})->Args({1, 272})->Args({1, 1027});
}
BENCHMARK(BM_groupPage)->Apply(groups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bareRead)->Apply(groups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_groupPageOverBareRead)->Apply(groups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_menuPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvaran

BENCHMARK_MAIN();
