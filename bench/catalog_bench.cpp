// Opening the medium catalogue (20,000 prayers) next to libmdb's own exporter,
// and reading a page of a 20,000-row result.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "catalog/catalog_connection.h"
#include "catalog/catalog_query.h"

namespace {

std::string mediumPath(const char* extension) {
  return std::string(ZELVARAN_FIXTURES_DIR) + "/medium-catalog." + extension;
}

double maxRssMiB(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void BM_OpenMediumJet(benchmark::State& state) {
  const std::string path = mediumPath("mdb");
  for (auto _ : state) {
    auto connection = zelvaran::CatalogConnection::open(path);
    benchmark::DoNotOptimize(connection.get());
  }
  state.counters["self_maxrss_MiB"] = maxRssMiB(RUSAGE_SELF);
  state.counters["children_maxrss_MiB"] = maxRssMiB(RUSAGE_CHILDREN);
}
BENCHMARK(BM_OpenMediumJet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The floor for libmdb decoding: its exporter writing both tables to /dev/null.
void BM_MdbExportBothTables(benchmark::State& state) {
  const std::string path = mediumPath("mdb");
  const std::string command = "mdb-export '" + path +
                              "' prayergroups2 > /dev/null && mdb-export '" + path +
                              "' prayer2 > /dev/null";
  for (auto _ : state) {
    const int status = std::system(command.c_str());
    if (status != 0) {
      state.SkipWithError("mdb-export failed");
      break;
    }
  }
  state.counters["children_maxrss_MiB"] = maxRssMiB(RUSAGE_CHILDREN);
}
BENCHMARK(BM_MdbExportBothTables)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_OpenMediumSqlite(benchmark::State& state) {
  const std::string path = mediumPath("sqlite");
  for (auto _ : state) {
    auto connection = zelvaran::CatalogConnection::open(path);
    benchmark::DoNotOptimize(connection.get());
  }
}
BENCHMARK(BM_OpenMediumSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

// One shared connection for the query benchmarks.
zelvaran::CatalogConnection& mediumConnection() {
  static const std::unique_ptr<zelvaran::CatalogConnection> connection =
      zelvaran::CatalogConnection::open(mediumPath("mdb"));
  return *connection;
}

constexpr const char* kAllPrayers = "Select * from prayer2 Where 1=1 order by `_order` + `id`";
constexpr int kPageSize = 500;

void BM_OpenTwentyThousandRows(benchmark::State& state) {
  auto query = mediumConnection().newCatalogQuery();
  for (auto _ : state) {
    query.setSql(kAllPrayers);
    query.open();
    benchmark::DoNotOptimize(query.recordCount());
  }
}
BENCHMARK(BM_OpenTwentyThousandRows)->Unit(benchmark::kMillisecond);

void BM_MoveByToLastPage(benchmark::State& state) {
  auto query = mediumConnection().newCatalogQuery();
  for (auto _ : state) {
    state.PauseTiming();
    query.setSql(kAllPrayers);
    query.open();
    const int lastPage = (query.recordCount() + kPageSize - 1) / kPageSize;
    state.ResumeTiming();
    query.moveBy((lastPage - 1) * kPageSize);
    benchmark::DoNotOptimize(query.eof());
  }
}
// Each iteration reopens the result untimed: a fixed count keeps the run short.
BENCHMARK(BM_MoveByToLastPage)->Unit(benchmark::kMicrosecond)->Iterations(20);

// A page build's reads: three columns of 500 rows.
void BM_ReadPageOf500Rows(benchmark::State& state) {
  auto query = mediumConnection().newCatalogQuery();
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    query.setSql(kAllPrayers);
    query.open();
    query.moveBy(query.recordCount() - kPageSize);
    state.ResumeTiming();
    for (int i = 0; i < kPageSize && !query.eof(); ++i, query.next()) {
      bytes += query.fieldText("groupId").size() + query.fieldText("_text").size() +
               query.fieldText("translate").size();
    }
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ReadPageOf500Rows)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
