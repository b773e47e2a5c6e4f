// The folded text index against the plain scan, on the medium catalogue and
// the bench build's 100,000-prayer one: folding the catalogue, building the index, its memory, and
// a rare and a common word found through the index and by the scan. A bare SQLite LIKE scan of the
// same rows is there for scale.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_catalogs.h"
#include "catalog/catalog.h"
#include "catalog/catalog_connection.h"
#include "search/search_query.h"
#include "search/text_index.h"

namespace zelvaran {
namespace {

struct PrayerTexts {
  std::string text;
  std::string translation;
};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db));
  }
  return Statement(raw, sqlite3_finalize);
}

std::vector<PrayerTexts> loadPrayerTexts(Catalog& catalog) {
  std::vector<PrayerTexts> prayers;
  catalog.forEachPrayer([&](const PrayerView& row) {
    prayers.push_back({std::string(row.text), std::string(row.translation)});
    return true;
  });
  return prayers;
}

FoldedCorpus foldPrayers(const std::vector<PrayerTexts>& prayers) {
  FoldedCorpus corpus;
  for (const PrayerTexts& p : prayers) {
    const std::string_view fields[] = {p.text, p.translation};
    corpus.addDocument(fields);
  }
  return corpus;
}

// One catalogue, loaded, folded and indexed once for all its benchmarks.
struct Catalogue {
  explicit Catalogue(const std::string& path) : catalog(Catalog::open(path, {})) {
    prayers = loadPrayerTexts(*catalog);
    for (const PrayerTexts& p : prayers) originalBytes += p.text.size() + p.translation.size();
    index = std::make_unique<TextIndex>(foldPrayers(prayers));
  }
  std::unique_ptr<Catalog> catalog;
  std::vector<PrayerTexts> prayers;
  std::size_t originalBytes = 0;
  std::unique_ptr<TextIndex> index;
};

void setSizeCounters(benchmark::State& state, const Catalogue& c) {
  state.counters["prayers"] = static_cast<double>(c.prayers.size());
  state.counters["original_MB"] = static_cast<double>(c.originalBytes) / 1e6;
  state.counters["folded_MB"] = static_cast<double>(c.index->corpus().textBytes()) / 1e6;
  state.counters["lists_MB"] = static_cast<double>(c.index->postingBytes()) / 1e6;
  state.counters["table_MB"] = static_cast<double>(c.index->tableBytes()) / 1e6;
}

void foldCatalogue(benchmark::State& state, const Catalogue& c) {
  for (auto _ : state) benchmark::DoNotOptimize(foldPrayers(c.prayers).textBytes());
  setSizeCounters(state, c);
}

void buildIndex(benchmark::State& state, const Catalogue& c) {
  for (auto _ : state) {
    state.PauseTiming();
    FoldedCorpus corpus = foldPrayers(c.prayers);
    state.ResumeTiming();
    TextIndex index(std::move(corpus));
    benchmark::DoNotOptimize(index.postingBytes());
  }
  setSizeCounters(state, c);
}

enum class Way { Index, Scan, Like };

void findWord(benchmark::State& state, Catalogue& c, const std::string& word, Way way, bool exact) {
  const SearchQuery query = SearchQuery::of(word, exact);
  std::size_t hits = 0;
  if (way == Way::Like) {
    Statement like = prepare(c.catalog->connection().handle(),
                             "SELECT rowid FROM prayer2 WHERE _text LIKE ?1 OR translate LIKE ?1");
    // An exact LIKE pads the word with spaces.
    const std::string pattern = exact ? "% " + word + " %" : "%" + word + "%";
    for (auto _ : state) {
      sqlite3_reset(like.get());
      sqlite3_bind_text(like.get(), 1, pattern.c_str(), -1, SQLITE_STATIC);
      hits = 0;
      while (sqlite3_step(like.get()) == SQLITE_ROW) ++hits;
    }
  } else {
    for (auto _ : state) {
      const std::vector<DocumentId> found =
          way == Way::Index ? c.index->find(query) : scan(c.index->corpus(), query);
      hits = found.size();
      benchmark::DoNotOptimize(found.data());
    }
  }
  state.counters["hits"] = static_cast<double>(hits);
}

// Loads the catalogue at path, if it is there, and registers its benchmarks;
// catalogues keeps it for the run.
void registerCatalogue(std::vector<std::unique_ptr<Catalogue>>& catalogues, const std::string& name,
                       const std::string& path, const std::string& rare,
                       const std::string& common) {
  if (!std::filesystem::exists(path)) {
    std::cerr << name << ": " << path << " is not there; skipped\n";
    return;
  }
  Catalogue& c = *catalogues.emplace_back(std::make_unique<Catalogue>(path));
  const auto ms = benchmark::kMillisecond;
  const auto us = benchmark::kMicrosecond;
  benchmark::RegisterBenchmark((name + "/fold").c_str(), foldCatalogue, std::cref(c))->Unit(ms);
  benchmark::RegisterBenchmark((name + "/build").c_str(), buildIndex, std::cref(c))->Unit(ms);
  for (const auto& [label, word] : {std::pair{"rare", rare}, {"common", common}}) {
    for (const bool exact : {false, true}) {
      for (const auto& [way, wayName] :
           {std::pair{Way::Index, "index"}, {Way::Scan, "scan"}, {Way::Like, "sqlite_like"}}) {
        const std::string benchName = name + "/" + label + (exact ? "_exact/" : "/") + wayName;
        benchmark::RegisterBenchmark(benchName.c_str(), findWord, std::ref(c), word, way, exact)
            ->Unit(way == Way::Index ? us : ms);
      }
    }
  }
}

}  // namespace
}  // namespace zelvaran

int main(int argc, char** argv) {
  using zelvaran::registerCatalogue;
  std::vector<std::unique_ptr<zelvaran::Catalogue>> catalogues;
  // The same words as the search command's benchmark: one that three prayers
  // hold, one that several thousand hold.
  registerCatalogue(catalogues, "medium", zelvaran::bench::mediumCatalogPath(), "ثبمض", "بط");
  // The generator plants the rare word in five translations; the common one
  // is in about a tenth of the prayers.
  registerCatalogue(catalogues, "large", zelvaran::bench::largeCatalogPath(), "سلسبيل", "خدا");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
