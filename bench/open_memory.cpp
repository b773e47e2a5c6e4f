// zelvaran-open-memory [CATALOGUE]: the peak memory of the headless reader's
// core on a catalogue (by default the 100,000-prayer Jet file), as the reader
// uses it: opened through the user's cache ($XDG_CACHE_HOME), activated, its
// search index ready, the largest group's page shown, a search for "الله"
// run. After each step it prints the process's peak resident size (VmHWM) and
// the largest peak of the programs it ran (the Jet reader). Run it twice on
// an empty cache for the first and a later open.
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "bench/bench_catalogs.h"
#include "catalog/catalog.h"
#include "headless/armed_timer.h"
#include "headless/memory_html_view.h"
#include "headless/recording_message_box.h"
#include "places/cached_catalogue.h"
#include "places/catalog_location.h"
#include "reader/reader.h"
#include "search/prayer_finder.h"
#include "search/search_query.h"

namespace zelvaran {
namespace {

long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

long childrenPeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

void report(const char* step, std::chrono::steady_clock::time_point start) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  std::printf("%-14s peak %7ld KB  reading program peak %6ld KB  at %6lld ms\n", step,
              peakKilobytes(), childrenPeakKilobytes(), static_cast<long long>(ms));
  std::fflush(stdout);
}

int run(const std::string& catalogue, const std::string& pageFile) {
  const auto start = std::chrono::steady_clock::now();
  const ReaderPlaces places = findReaderPlaces(executableDirectory(), catalogue);
  auto catalog = openPlacesCatalogue(places, jetReaderProgram(executableDirectory()));
  report("opened", start);
  MemoryHtmlView view;
  ArmedTimer timer;
  RecordingMessageBox messageBox;
  Reader reader(pageFile, places, *catalog, view, timer, messageBox);
  view.setPageLoadedHandler([&] { reader.onPageLoaded(); });
  reader.activate();
  reader.onRenderTimer();
  report("activated", start);
  reader.prayerFinder().waitForIndex();
  report("index ready", start);
  constexpr int kLargestGroup = 1027;
  view.navigate("?id=" + std::to_string(kLargestGroup));
  reader.onRenderTimer();
  if (reader.pageState().currentId != kLargestGroup) {
    std::cerr << "the largest group was not shown\n";
    return 1;
  }
  report("largest group", start);
  const auto hits = reader.prayerFinder().find({-1}, SearchQuery::of("الله", false));
  report("searched", start);
  return hits.positions.empty() ? 1 : 0;
}

}  // namespace
}  // namespace zelvaran

int main(int argc, char** argv) {
  const std::string catalogue = argc > 1 ? argv[1] : zelvaran::bench::largeJetCatalogPath();
  // The page file in a folder of its own, never at a name known in advance
  // in a folder others may write.
  std::string folder = (std::filesystem::temp_directory_path() / "zelvaran-memory-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    std::cerr << "Cannot make a temporary folder\n";
    return 1;
  }
  int status = 1;
  try {
    status = zelvaran::run(catalogue, folder + "/mTemp.html");
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << "\n";
  }
  std::filesystem::remove_all(folder);
  return status;
}
