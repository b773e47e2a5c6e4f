// The whole catalogue load as the program does it: the file's kind, the Jet
// reading program or the SQLite reader here, the in-memory store,
// then the queries of a first page. Any failure must be a ReaderError.
#include <cstdint>
#include <string>

#include "catalog/catalog.h"
#include "text/reader_error.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = zelvaran::fuzz::writeInput(data, size);
  try {
    auto catalog = zelvaran::Catalog::open(path, {});
    const auto groups = catalog->topLevelGroups();
    if (!groups.empty()) {
      const int group = groups.front().id;
      catalog->footnote(group);
      catalog->childGroups(group);
      if (catalog->prayerCountOfGroup(group) > 0) {
        catalog->forEachPrayerOfGroup(group, 0, 500, [](const zelvaran::PrayerView&) {});
      }
    }
  } catch (const zelvaran::ReaderError&) {
  }
  return 0;
}
