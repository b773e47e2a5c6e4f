// The whole search command (fold, index, scope, the 25 rows of page 1, the
// page's HTML) over every group, against a bare SQLite LIKE scan of the same
// prayers on the same in-memory database, run side by side: on the generated
// catalogues of 20,000 and 100,000 prayers, once the index is built. Also the
// index's build time, and opening the catalogue.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>

#include "bench/bench_catalogs.h"
#include "catalog/catalog.h"
#include "catalog/catalog_connection.h"
#include "headless/armed_timer.h"
#include "headless/memory_html_view.h"
#include "headless/recording_message_box.h"
#include "reader/reader.h"

namespace zelvaran {
namespace {

namespace fs = std::filesystem;

// The generator plants the rare word in five translations; the common one is
// in about a tenth of the prayers, inside the words خدايا and خداوند, which
// exact searches look for.
constexpr const char* kRare = "سلسبيل";
constexpr const char* kCommon = "خدا";
constexpr const char* kCommonWord = "خدايا";

// One activated reader per catalogue for the whole run, its index built.
struct Rig {
  explicit Rig(const std::string& path) : dir(makeDir()) {
    catalog = Catalog::open(path, CatalogSettings{});
    reader = std::make_unique<Reader>((dir / "mTemp.html").string(), portablePlaces(dir.string()),
                                      *catalog, view, timer, box);
    reader->activate();
    reader->onRenderTimer();
    reader->prayerFinder().waitForIndex();
  }
  ~Rig() {
    reader.reset();
    fs::remove_all(dir);
  }
  static fs::path makeDir() {
    std::string pattern = (fs::temp_directory_path() / "zv-search-bench-XXXXXX").string();
    fs::path made = mkdtemp(pattern.data());
    fs::create_directory(made / "data");
    return made;
  }

  fs::path dir;
  std::unique_ptr<Catalog> catalog;
  MemoryHtmlView view;
  ArmedTimer timer;
  RecordingMessageBox box;
  std::unique_ptr<Reader> reader;
};

int allGroupsEntry(const SearchBar& bar) {
  for (std::size_t i = 0; i < bar.groups.size(); ++i) {
    if (bar.groups[i].groupId == -1) return static_cast<int>(i);
  }
  return 0;
}

Rig& rig(int prayers) {
  static std::map<int, std::unique_ptr<Rig>> rigs;
  auto& made = rigs[prayers];
  if (!made) made = std::make_unique<Rig>(bench::largeCatalogPath(prayers));
  return *made;
}

void searchCommand(benchmark::State& state, const char* term, bool exact) {
  Reader& reader = *rig(static_cast<int>(state.range(0))).reader;
  reader.searchBar().text = term;
  reader.searchBar().exact = exact;
  reader.searchBar().selectedIndex = allGroupsEntry(reader.searchBar());
  for (auto _ : state) {
    reader.runSearch();
    benchmark::DoNotOptimize(reader.pageState().paging.totalCount);
  }
  state.counters["results"] = reader.pageState().paging.totalCount;
}

// The same prayers found the way the reader used to: LIKE over both columns
// (the term padded with spaces when exact), stepped through without reading a
// column.
void bareLikeScan(benchmark::State& state, const char* term, bool exact) {
  sqlite3* db = rig(static_cast<int>(state.range(0))).catalog->connection().handle();
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "Select rowid from prayer2 Where (_text like ?1 or translate like ?1)", -1,
                     &statement, nullptr);
  const std::string pattern =
      exact ? std::string("% ") + term + " %" : std::string("%") + term + "%";
  sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(statement);
  state.counters["results"] = rows;
}

// Building the index from the open catalogue: read, fold, index.
void indexBuild(benchmark::State& state) {
  Catalog& catalog = *rig(static_cast<int>(state.range(0))).catalog;
  for (auto _ : state) {
    PrayerFinder finder(catalog, PrayerFinder::IndexBuild::OnRequest);
    finder.buildIndex();
    benchmark::DoNotOptimize(finder.indexReady());
  }
}

void openCatalogue(benchmark::State& state) {
  const std::string path = bench::largeCatalogPath(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto catalog = Catalog::open(path, {});
    benchmark::DoNotOptimize(catalog.get());
  }
}

// Each search beside its bare scan, so that their times can be compared
// within one run.
BENCHMARK_CAPTURE(searchCommand, rare, kRare, false)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareLikeScan, rare, kRare, false)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchCommand, rare_exact, kRare, true)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareLikeScan, rare_exact, kRare, true)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchCommand, common, kCommon, false)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareLikeScan, common, kCommon, false)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchCommand, common_exact, kCommonWord, true)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareLikeScan, common_exact, kCommonWord, true)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(indexBuild)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openCatalogue)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zelvaran

BENCHMARK_MAIN();
