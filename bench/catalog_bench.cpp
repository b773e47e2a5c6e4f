// Opening the medium catalogue (20,000 prayers) next to libmdb's own exporter.
// Reading pages is measured in pages_bench.cpp.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "catalog/catalog_connection.h"
#include "places/catalog_location.h"

namespace {

std::string mediumPath(const char* extension) {
  return std::string(ZELVARAN_FIXTURES_DIR) + "/medium-catalog." + extension;
}

// The peak in MiB, so 51200 KiB gives 50.0. It is a high-water mark over the whole process, not
// one benchmark: earlier benchmarks in the same run count too. For RUSAGE_CHILDREN it is the
// largest single child already waited for, not a sum.
double maxRssMiB(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// Each connection is destroyed at the end of its iteration, so closing is timed along with
// opening.
void BM_OpenMediumJet(benchmark::State& state) {
  const std::string path = mediumPath("mdb");
  for (auto _ : state) {
    auto connection = zelvaran::CatalogConnection::open(
        path, zelvaran::jetReaderProgram(zelvaran::executableDirectory()));
    benchmark::DoNotOptimize(connection.get());
  }
  state.counters["self_maxrss_MiB"] = maxRssMiB(RUSAGE_SELF);
  state.counters["children_maxrss_MiB"] = maxRssMiB(RUSAGE_CHILDREN);
}
// Wall-clock time, because work done in a child process does not appear in this process's own CPU
// time.
BENCHMARK(BM_OpenMediumJet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The floor for libmdb decoding: its exporter writing both tables to /dev/null.
void BM_MdbExportBothTables(benchmark::State& state) {
  const std::string path = mediumPath("mdb");
  // Joined with && so that a failure of either export gives a nonzero status.
  const std::string command = "mdb-export '" + path +
                              "' prayergroups2 > /dev/null && mdb-export '" + path +
                              "' prayer2 > /dev/null";
  for (auto _ : state) {
    const int status = std::system(command.c_str());
    if (status != 0) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError("mdb-export failed");
      break;
    }
  }
  state.counters["children_maxrss_MiB"] = maxRssMiB(RUSAGE_CHILDREN);
}
BENCHMARK(BM_MdbExportBothTables)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same open call on the SQLite form of the catalogue, for comparison with the Jet time above.
void BM_OpenMediumSqlite(benchmark::State& state) {
  const std::string path = mediumPath("sqlite");
  for (auto _ : state) {
    auto connection = zelvaran::CatalogConnection::open(
        path, zelvaran::jetReaderProgram(zelvaran::executableDirectory()));
    benchmark::DoNotOptimize(connection.get());
  }
}
BENCHMARK(BM_OpenMediumSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
