// The headless reader on Jet catalogues of 20,000 (the medium fixture) and
// 100,000 prayers, each measure in turns with its floor so that both meet the
// same load of this shared machine ("ratio" is ours over the floor's):
// - the first open (the activation done) of a catalogue the cache does not
//   hold yet, beside libmdb's exporter writing both tables;
// - a later open of the same catalogue, which the cache holds;
// - the render of the largest group's page (6,529 prayers, 500 shown) of the
//   100,000 in the headless reader (page, breadcrumb, footnote, pager, state),
//   beside a bare SQLite read of its 500 rows through the (group, order)
//   index.
// Each repetition is one pair; the aggregates give the median and spread.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_catalogs.h"
#include "catalog/catalog_connection.h"
#include "catalog/catalog_settings.h"
#include "headless/armed_timer.h"
#include "headless/memory_html_view.h"
#include "headless/recording_message_box.h"
#include "places/cached_catalogue.h"
#include "places/catalog_location.h"
#include "reader/reader.h"
#include "search/prayer_finder.h"
#include "tools/render_session.h"

namespace zelvaran {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string jetCatalogue(int which) {
  return which == 0 ? bench::mediumCatalogPath("mdb") : bench::largeJetCatalogPath();
}

// The benchmark's own cache home and page file, in a fresh temporary folder,
// or in the folder ZELVARAN_BENCH_FOLDER names (so that runs of the render
// benchmark, under a profiler say, reuse the catalogue a first run kept).
const fs::path& workFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "zelvaran-bench-XXXXXX").string();
    if (const char* given = std::getenv("ZELVARAN_BENCH_FOLDER")) {
      pattern = given;
      fs::create_directories(pattern);
    } else if (!::mkdtemp(pattern.data())) {
      throw std::runtime_error("mkdtemp failed");
    }
    ::setenv("XDG_CACHE_HOME", pattern.c_str(), 1);
    return fs::path(pattern);
  }();
  return folder;
}

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void clearCache() { fs::remove_all(workFolder() / "zelvaran"); }

// Plays an action; a failure ends the benchmark.
Json play(RenderSession& session, const Json& action) {
  Json shown = session.play(action);
  if (!shown.at("error").is_null()) throw std::runtime_error(shown.at("error").dump());
  return shown;
}

// The headless reader on the catalogue, found as the tool finds it given the
// file (its menu cache goes to the user's cache), its activation played.
std::unique_ptr<RenderSession> startReader(const std::string& catalogue) {
  auto session = std::make_unique<RenderSession>(findReaderPlaces(executableDirectory(), catalogue),
                                                 (workFolder() / "mTemp.html").string());
  play(*session, Json::object({{"activate", Json::object()}}));
  return session;
}

double mdbExportMilliseconds(const std::string& catalogue) {
  const std::string command = "mdb-export '" + catalogue + "' prayergroups2 > /dev/null && " +
                              "mdb-export '" + catalogue + "' prayer2 > /dev/null";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("mdb-export failed");
  return millisecondsSince(start);
}

// Keeps the catalogue in the cache, its search index too.
void fillCache(const std::string& catalogue) {
  auto catalog = openCatalogueThroughCache(catalogue, {}, jetReaderProgram(executableDirectory()));
  PrayerFinder(*catalog).waitForIndex();
}

void reportPair(benchmark::State& state, double ours, double floor) {
  state.SetIterationTime(ours / 1000);
  state.counters["ours_ms"] = ours;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = ours / floor;
}

void BM_firstOpenOverMdbExport(benchmark::State& state) {
  const std::string catalogue = jetCatalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    clearCache();
    auto start = Clock::now();
    auto session = startReader(catalogue);
    const double ours = millisecondsSince(start);
    session.reset();  // waits for the catalogue to be kept
    reportPair(state, ours, mdbExportMilliseconds(catalogue));
  }
}

void BM_laterOpenOverMdbExport(benchmark::State& state) {
  const std::string catalogue = jetCatalogue(static_cast<int>(state.range(0)));
  clearCache();
  fillCache(catalogue);
  for (auto _ : state) {
    auto start = Clock::now();
    auto session = startReader(catalogue);
    const double ours = millisecondsSince(start);
    session.reset();
    reportPair(state, ours, mdbExportMilliseconds(catalogue));
  }
}

// The 500 rows' three columns straight from SQLite, in the page's order.
class BareRead {
 public:
  explicit BareRead(CatalogConnection& connection, int group) {
    sqlite3_prepare_v2(connection.handle(),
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

// The headless reader's parts, as the tool puts them together.
struct HeadlessReader {
  explicit HeadlessReader(const std::string& catalogue)
      : places(findReaderPlaces(executableDirectory(), catalogue)),
        catalog(openPlacesCatalogue(places, jetReaderProgram(executableDirectory()))),
        reader((workFolder() / "mTemp.html").string(), places, *catalog, view, timer, messageBox) {
    view.setPageLoadedHandler([this] { reader.onPageLoaded(); });
    reader.activate();
    reader.onRenderTimer();
  }
  ReaderPlaces places;
  std::unique_ptr<Catalog> catalog;
  MemoryHtmlView view;
  ArmedTimer timer;
  RecordingMessageBox messageBox;
  Reader reader;
};

// The reader's render of the page its view has just loaded, alone in a
// function of its own so that a profiler can count it apart
// (valgrind --tool=callgrind --toggle-collect='*renderLoadedPage*').
[[gnu::noinline]] double renderLoadedPage(Reader& reader) {
  const auto start = Clock::now();
  reader.onRenderTimer();
  return millisecondsSince(start);
}

// The bare read, apart for a profiler in the same way
// (--toggle-collect='*readRowsBare*').
[[gnu::noinline]] double readRowsBare(BareRead& bare) {
  const auto start = Clock::now();
  benchmark::DoNotOptimize(bare.run());
  return millisecondsSince(start);
}

// "ratio": the render (page, breadcrumb, footnote, pager, state, put into the
// document) over the bare read; "navigation_ratio" adds the view's load of
// the page file, which a browser does in the window. Each repetition shows
// the start group and the largest group once unmeasured, so that the render
// and the read both find the group's rows in memory, as a second visit does.
// Then each of the pair starts from the same state, the start group shown and
// the group's address loaded, so that neither finds the other's rows in the
// processor's caches. "render_faults" and "bare_faults": the page faults
// each of the pair took; on a virtual machine each costs tens of
// microseconds, so memory the render has not touched before shows here.
void BM_largestGroupRenderOverBareRead(benchmark::State& state) {
  const std::string catalogue = bench::largeJetCatalogPath();
  constexpr int kLargestGroup = 1027;
  fillCache(catalogue);  // the open is not measured: a cache kept already will do
  HeadlessReader headless(catalogue);
  headless.reader.prayerFinder().waitForIndex();  // its worker is done
  BareRead bare(headless.catalog->connection(), kLargestGroup);
  const std::string toGroup = "?id=" + std::to_string(kLargestGroup);
  const auto loadGroupPage = [&] {
    headless.view.navigate("?id=7");
    headless.reader.onRenderTimer();
    const auto start = Clock::now();
    headless.view.navigate(toGroup);
    return millisecondsSince(start);
  };
  for (auto _ : state) {
    loadGroupPage();
    renderLoadedPage(headless.reader);
    benchmark::DoNotOptimize(bare.run());
    const double load = loadGroupPage();
    const long faultsBefore = minorFaults();
    const double render = renderLoadedPage(headless.reader);
    state.counters["render_faults"] = static_cast<double>(minorFaults() - faultsBefore);
    if (headless.reader.pageState().currentId != kLargestGroup) {
      state.SkipWithError("the group was not shown");
      break;
    }
    loadGroupPage();
    const long bareFaultsBefore = minorFaults();
    const double floor = readRowsBare(bare);
    state.counters["bare_faults"] = static_cast<double>(minorFaults() - bareFaultsBefore);
    reportPair(state, render, floor);
    state.counters["load_ms"] = load;
    state.counters["navigation_ratio"] = (load + render) / floor;
  }
}

BENCHMARK(BM_firstOpenOverMdbExport)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_laterOpenOverMdbExport)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_largestGroupRenderOverBareRead)
    ->Iterations(1)
    ->Repetitions(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace zelvaran

BENCHMARK_MAIN();
