// A fuzz target's seeds fed to its entry point in every build, as the fuzzer
// feeds them: the properties the target checks hold for each seed, and a
// seed that once broke one stays a test. A property that fails aborts the
// test with the values that broke it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The seed files: each file named, and every file of each folder named
// ("|" between names).
std::vector<fs::path> seedFiles() {
  std::vector<fs::path> files;
  const std::string places = ZELVARAN_FUZZ_SEEDS;
  for (std::size_t at = 0; at <= places.size();) {
    const std::size_t end = std::min(places.find('|', at), places.size());
    const fs::path place = places.substr(at, end - at);
    if (fs::is_directory(place)) {
      for (const auto& entry : fs::directory_iterator(place)) files.push_back(entry.path());
    } else {
      files.push_back(place);
    }
    at = end + 1;
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzSeeds, EachSeedKeepsTheTargetsProperties) {
  const std::vector<fs::path> files = seedFiles();
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = zelvaran::testing::readBytes(file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        0);
  }
}

}  // namespace
