#include "places/page_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "tests/catalog/catalog_fixtures.h"
#include "tests/support/scoped_environment.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

using testing::ScopedEnvironment;

mode_t modeOf(const std::string& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(PageFile, LivesInAPrivateDirectoryUnderTheRuntimeDirectory) {
  testing::TempDir runtime;
  ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path().string());
  const std::string expected = runtime.file("zelvaran");
  EXPECT_EQ(pageFileDirectory(), expected);
  EXPECT_EQ(modeOf(runtime.file("zelvaran")), 0700u);
  EXPECT_EQ(pageFileDirectory(), expected);  // the existing directory is accepted
}

TEST(PageFile, FallsBackToTheCacheDirectory) {
  testing::TempDir home;
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", home.file("missing"));
  ScopedEnvironment cache("XDG_CACHE_HOME", home.file("cache"));
  EXPECT_EQ(pageFileDirectory(), home.file("cache") + "/zelvaran");
  EXPECT_EQ(modeOf(home.file("cache") + "/zelvaran"), 0700u);

  ::unsetenv("XDG_CACHE_HOME");
  ScopedEnvironment homeVariable("HOME", home.path().string());
  EXPECT_EQ(pageFileDirectory(), home.file(".cache") + "/zelvaran");
}

// Links carry the path escaped, so a home or runtime folder whose name holds
// spaces, "#", "%" or non-ASCII letters is as good as any.
TEST(PageFile, AnyCharactersInThePathAreAccepted) {
  testing::TempDir dir;
  const std::string runtime = dir.file("a b#%ف");
  ::mkdir(runtime.c_str(), 0700);
  ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime);
  EXPECT_EQ(PrivatePageFile().path().rfind(runtime + "/zelvaran/mTemp-", 0), 0u);
}

// Two readers never share a page: each has a file of its own, private, gone
// with it; one left by a reader that no longer runs is cleared away.
TEST(PageFile, EachReaderHasItsOwnPageFile) {
  testing::TempDir runtime;
  ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path().string());
  std::string firstPath;
  {
    PrivatePageFile first;
    PrivatePageFile second;
    firstPath = first.path();
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(modeOf(first.path()), 0600u);
    EXPECT_TRUE(std::filesystem::is_regular_file(second.path()));
  }
  EXPECT_FALSE(std::filesystem::exists(firstPath));

  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string folder = runtime.file("zelvaran") + "/";
  const std::string orphan = folder + "mTemp-" + std::to_string(child) + "-0000beef.html";
  const std::string living = folder + "mTemp-" + std::to_string(::getpid()) + "-0000cafe.html";
  const std::string other = folder + "notes.html";
  for (const std::string& path : {orphan, living, other}) testing::writeBytes(path, "x");
  PrivatePageFile third;
  EXPECT_FALSE(std::filesystem::exists(orphan));
  EXPECT_TRUE(std::filesystem::exists(living));
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(PageFile, RefusesUnsafeDirectories) {
  struct Case {
    const char* name;
    std::function<std::string(const testing::TempDir&)> prepare;  // returns XDG_RUNTIME_DIR
    const char* expected;
  };
  const Case cases[] = {
      {"open to others",
       [](const testing::TempDir& dir) {
         ::mkdir(dir.file("zelvaran").c_str(), 0755);
         ::chmod(dir.file("zelvaran").c_str(), 0755);
         return dir.path().string();
       },
       "is open to other users"},
      {"readable and searchable by others only",
       [](const testing::TempDir& dir) {
         ::mkdir(dir.file("zelvaran").c_str(), 0705);
         ::chmod(dir.file("zelvaran").c_str(), 0705);
         return dir.path().string();
       },
       "is open to other users"},
      {"symbolic link",
       [](const testing::TempDir& dir) {
         ::mkdir(dir.file("elsewhere").c_str(), 0700);
         std::filesystem::create_directory_symlink(dir.file("elsewhere"), dir.file("zelvaran"));
         return dir.path().string();
       },
       "is a symbolic link"},
      {"not a directory",
       [](const testing::TempDir& dir) {
         testing::writeBytes(dir.file("zelvaran"), "x");
         return dir.path().string();
       },
       "is not a directory"},
      {"another user's",
       [](const testing::TempDir& dir) {
         ::mkdir(dir.file("zelvaran").c_str(), 0700);
         if (::chown(dir.file("zelvaran").c_str(), ::geteuid() + 1, ::getegid()) != 0)
           return std::string();
         return dir.path().string();
       },
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string runtime = c.prepare(dir);
    if (runtime.empty()) {
      GTEST_LOG_(INFO) << "skipped: cannot give a directory away without privileges";
      continue;
    }
    ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime);
    try {
      PrivatePageFile page;
      ADD_FAILURE() << "accepted";
    } catch (const ReaderError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace zelvaran
