// Files left by writers that ended are told by their locks, which nobody
// holds, never by who made them.
#include "places/stale_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "places/locked_file.h"
#include "tests/catalog/catalog_fixtures.h"

namespace zelvaran {
namespace {

namespace fs = std::filesystem;

// Only an unlocked regular file is claimed: one its writer still holds, or
// anything that is no regular file, is not.
TEST(StaleFile, OnlyAnUnlockedRegularFileIsClaimed) {
  testing::TempDir dir;
  const LockedFile inUse = LockedFile::createUnique(dir.file("w-"), ".tmp", 0600, "test");
  struct Case {
    const char* name;
    std::function<std::string()> plant;  // gives the path
    bool claimed;
  };
  const Case cases[] = {
      {"left by a writer that ended",
       [&] {
         testing::writeBytes(dir.file("left.tmp"), "x");
         return dir.file("left.tmp");
       },
       true},
      {"held by its writer", [&] { return inUse.path(); }, false},
      {"missing", [&] { return dir.file("missing.tmp"); }, false},
      {"link to a file left",
       [&] {
         fs::create_symlink(dir.file("left.tmp"), dir.file("link.tmp"));
         return dir.file("link.tmp");
       },
       false},
      {"FIFO",
       [&] {
         ::mkfifo(dir.file("fifo.tmp").c_str(), 0600);
         return dir.file("fifo.tmp");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StaleFile::claim(c.plant()).has_value(), c.claimed);
  }
}

// Between the claim and the removal the name may come to lead to another
// writer's new file: that file stays, and so do the companions.
TEST(StaleFile, IsLeftWhenItsNameNowLeadsToAnotherFile) {
  testing::TempDir dir;
  const std::string path = dir.file("page.lock");
  testing::writeBytes(path, "left by a killed reader");
  const auto stale = StaleFile::claim(path);
  ASSERT_TRUE(stale);
  testing::writeBytes(dir.file("new"), "a new reader's");
  ASSERT_EQ(std::rename(dir.file("new").c_str(), path.c_str()), 0);

  bool companionsRemoved = false;
  EXPECT_FALSE(stale->remove([&] { companionsRemoved = true; }));
  EXPECT_FALSE(companionsRemoved);
  EXPECT_EQ(testing::readBytes(path), "a new reader's");
}

// A claimed file goes after its companions, so that one stopped part-way is
// claimed again by the next sweep.
TEST(StaleFile, GoesAfterItsCompanions) {
  testing::TempDir dir;
  const std::string path = dir.file("page.lock");
  testing::writeBytes(path, "x");
  testing::writeBytes(dir.file("page.html"), "x");
  const auto stale = StaleFile::claim(path);
  ASSERT_TRUE(stale);
  bool lockWasThere = false;
  EXPECT_TRUE(stale->remove([&] {
    lockWasThere = fs::exists(path);
    fs::remove(dir.file("page.html"));
  }));
  EXPECT_TRUE(lockWasThere);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace zelvaran
