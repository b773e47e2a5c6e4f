// The one private folder of the user's files, whichever file it is made for:
// made private, or refused when it may hold what someone else put there.
#include "places/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "places/cached_catalogue.h"
#include "places/catalog_location.h"
#include "places/page_file.h"
#include "reader/reading_keeper.h"
#include "tests/catalog/catalog_fixtures.h"
#include "tests/support/scoped_environment.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// A folder of mode at path, whatever the umask.
void makeFolder(const std::string& path, mode_t mode) {
  fs::create_directories(path);
  ::chmod(path.c_str(), mode);
}

TEST(PrivateUserFolder, IsMadePrivateOrRefused) {
  struct Case {
    const char* name;
    // Prepares the base folder in dir and gives it; "" when this user cannot.
    std::function<std::string(const testing::TempDir& dir)> prepare;
    const char* refusal;  // nullptr: accepted, and of mode 0700
  };
  const auto base = [](const testing::TempDir& dir) { return dir.file("base"); };
  const auto folderIn = [](const testing::TempDir& dir) { return dir.file("base/zelvaran"); };
  // The folder there already, of mode.
  const auto folderOfMode = [&](mode_t mode) {
    return [=](const testing::TempDir& dir) {
      makeFolder(folderIn(dir), mode);
      return base(dir);
    };
  };
  const Case cases[] = {
      {"missing, its base too", [&](const auto& dir) { return dir.file("base/deeper"); }, nullptr},
      {"missing",
       [&](const auto& dir) {
         makeFolder(base(dir), 0755);
         return base(dir);
       },
       nullptr},
      {"private already", folderOfMode(0700), nullptr},
      {"readable by others, as mkdir -p leaves it", folderOfMode(0755), nullptr},
      {"readable by others only", folderOfMode(0705), nullptr},
      {"writable by its group", folderOfMode(0770), "is open to other users"},
      {"writable by everyone", folderOfMode(01777), "is open to other users"},
      {"a link to another folder of this user's",
       [&](const auto& dir) {
         makeFolder(dir.file("elsewhere"), 0700);
         makeFolder(base(dir), 0700);
         fs::create_directory_symlink(dir.file("elsewhere"), folderIn(dir));
         return base(dir);
       },
       "is a symbolic link"},
      {"a link to nowhere",
       [&](const auto& dir) {
         makeFolder(base(dir), 0700);
         fs::create_directory_symlink(dir.file("nowhere"), folderIn(dir));
         return base(dir);
       },
       "is a symbolic link"},
      {"a file in its place",
       [&](const auto& dir) {
         makeFolder(base(dir), 0700);
         testing::writeBytes(folderIn(dir), "x");
         return base(dir);
       },
       "is not a directory"},
      {"another user's",
       [&](const auto& dir) {
         makeFolder(folderIn(dir), 0700);
         if (::chown(folderIn(dir).c_str(), ::geteuid() + 1, ::getegid()) != 0) {
           return std::string();
         }
         return base(dir);
       },
       "belongs to another user"},
      {"a relative base", [](const auto&) { return std::string("cache"); }, "not an absolute path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string given = c.prepare(dir);
    if (given.empty()) {
      GTEST_LOG_(INFO) << "skipped: cannot give a folder away without privileges";
      continue;
    }
    const std::string folder = given + "/zelvaran";
    const mode_t modeBefore = modeOf(folder);
    try {
      EXPECT_EQ(privateUserFolder(given), folder);
      EXPECT_EQ(c.refusal, nullptr) << "accepted";
      EXPECT_EQ(modeOf(folder), 0700u);
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    } catch (const ReaderError& error) {
      ASSERT_NE(c.refusal, nullptr) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
      EXPECT_EQ(modeOf(folder), modeBefore) << "a refused folder is left as it was";
    }
  }
}

// The bases that were missing are made as private as the folder: the XDG
// rules ask it, and nothing else of the user's is in them yet.
TEST(PrivateUserFolder, MissingBaseFoldersAreMadePrivate) {
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  privateUserFolder(dir.file("home/.cache"));
  EXPECT_EQ(modeOf(dir.file("home")), 0700u);
  EXPECT_EQ(modeOf(dir.file("home/.cache")), 0700u);
  EXPECT_EQ(modeOf(dir.path().string()), 0755u) << "an existing folder is left as it was";
}

// Every file of the user's goes through the same checks, and each use keeps
// its own answer to a folder refused: the page file (which the reader cannot
// do without) and the menu cache (like a folder that cannot be made) stop the
// start; the catalogue opens without its cache, only slower; the reading
// store keeps nothing this run and says so.
TEST(PrivateUserFolder, EachUseKeepsItsOwnAnswerToARefusedFolder) {
  testing::TempDir dir;
  const std::string home = dir.file("home");
  makeFolder(dir.file("elsewhere"), 0700);
  for (const char* base : {"home/.cache", "home/.local/share", "runtime"}) {
    makeFolder(dir.file(base), 0700);
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file(base) + "/zelvaran");
  }
  testing::ScopedEnvironment homeVariable("HOME", home);
  testing::ScopedEnvironment cache("XDG_CACHE_HOME", std::nullopt);
  testing::ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
  testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", dir.file("runtime"));
  const std::string catalogue = dir.file("prayers.sqlite");
  fs::copy_file(testing::sampleSqlitePath(), catalogue);
  const auto refusal = [](const std::function<void()>& use) {
    try {
      use();
      return std::string();
    } catch (const ReaderError& error) {
      return std::string(error.what());
    }
  };

  EXPECT_NE(refusal([] { PrivatePageFile page; }).find("page file"), std::string::npos);
  EXPECT_NE(refusal([&] { findReaderPlaces(dir.file("bin/"), catalogue); }).find("menu cache"),
            std::string::npos);
  std::string told;
  const auto catalog = openCatalogueThroughCache(
      catalogue, {}, testing::jetReader(), [&](std::string_view m) { told += std::string(m); });
  EXPECT_EQ(catalog->group(12)->id, 12);
  EXPECT_NE(
      told.find("no catalogue cache: The folder " + home + "/.cache/zelvaran is a symbolic link"),
      std::string::npos)
      << told;
  const OpenedReadingStore store = openReadingStore();
  EXPECT_EQ(store.store, nullptr);
  EXPECT_FALSE(store.notice.empty());
  EXPECT_TRUE(fs::is_empty(dir.file("elsewhere"))) << "nothing went through a link";
}

}  // namespace
}  // namespace zelvaran
