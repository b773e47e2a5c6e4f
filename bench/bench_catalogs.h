#pragma once

#include <string>

// Where the benchmarks find their catalogues: the folder of the CMake option
// ZELVARAN_FIXTURES_DIR (medium-catalog.*), and the 100,000-prayer catalogue
// that the bench build makes with the fixtures' generator.
namespace zelvaran::bench {

inline std::string mediumCatalogPath(const char* extension = "sqlite") {
  return std::string(ZELVARAN_FIXTURES_DIR) + "/medium-catalog." + extension;
}

// The generated catalogue of 100,000 prayers, or of 20,000 with the same
// generator (to see how times grow).
inline std::string largeCatalogPath(int prayers = 100000) {
  return prayers == 20000 ? ZELVARAN_LARGE_20K_CATALOG : ZELVARAN_LARGE_CATALOG;
}

// The 100,000 written as a Jet file.
inline std::string largeJetCatalogPath() { return ZELVARAN_LARGE_JET_CATALOG; }

}  // namespace zelvaran::bench
