#include "places/page_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "places/file_io.h"
#include "tests/catalog/catalog_fixtures.h"
#include "tests/support/scoped_environment.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

using testing::ScopedEnvironment;

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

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
// with it (its lock file too). Files no reader of this version is known to
// have left, an older one's page file without a lock among them, stay.
TEST(PageFile, EachReaderHasItsOwnPageFile) {
  testing::TempDir runtime;
  ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path().string());
  const std::string folder = runtime.file("zelvaran") + "/";
  std::filesystem::create_directory(folder);
  ::chmod(folder.c_str(), 0700);
  const std::string others[] = {folder + "notes.html", folder + "mTemp-1-0000beef.html"};
  for (const std::string& path : others) testing::writeBytes(path, "x");
  {
    PrivatePageFile first;
    PrivatePageFile second;
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(modeOf(first.path()), 0600u);
    EXPECT_TRUE(std::filesystem::is_regular_file(second.path()));
  }
  EXPECT_EQ(namesIn(folder), (std::set<std::string>{"mTemp-1-0000beef.html", "notes.html"}));
}

// A reader that is pid 1 of a pid namespace of its own (as in a container or
// a sandbox), with a page file written through a temporary as writeFile does,
// running until told to end, and then ending without removing anything.
class ReaderInItsOwnPidNamespace {
 public:
  ReaderInItsOwnPidNamespace() {
    if (::pipe2(report_, O_CLOEXEC) != 0 || ::pipe2(end_, O_CLOEXEC) != 0) {
      refusal_ = "no pipe";
      return;
    }
    middle_ = ::fork();
    if (middle_ == 0) startInNewNamespace();
    ::close(report_[1]);
    ::close(end_[0]);
    char c;
    while (::read(report_[0], &c, 1) == 1 && c != '\n') refusal_ += c;
    if (refusal_.starts_with("/")) pagePath_ = std::exchange(refusal_, {});
  }
  ~ReaderInItsOwnPidNamespace() { end(); }

  // Empty when the reader runs.
  const std::string& refusal() const { return refusal_; }
  const std::string& pagePath() const { return pagePath_; }

  void end() {
    if (middle_ <= 0) return;
    ::close(end_[1]);
    ::waitpid(middle_, nullptr, 0);
    middle_ = 0;
  }

 private:
  // Only the reader keeps the pipes' ends it uses: the report ends when it
  // dies untold, and its end when the test closes its own.
  [[noreturn]] void startInNewNamespace() {
    ::close(report_[0]);
    ::close(end_[1]);
    if (::unshare(CLONE_NEWPID) != 0) tell(std::string("unshare: ") + std::strerror(errno));
    const pid_t reader = ::fork();
    if (reader == 0) run();
    ::close(report_[1]);
    ::close(end_[0]);
    ::waitpid(reader, nullptr, 0);
    ::_exit(0);
  }

  [[noreturn]] void run() {
    try {
      // Never destroyed: the reader ends as a killed one would.
      const auto* page = new PrivatePageFile;
      writeFile(page->path(), "page");
      testing::writeBytes(page->path() + ".0000beef.tmp", "cut");
      tell(page->path());
    } catch (const std::exception& failure) {
      tell(failure.what());
    }
  }

  [[noreturn]] void tell(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(report_[1], text.data(), text.size()) < 0) ::_exit(1);
    char c;
    while (::read(end_[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }

  int report_[2] = {-1, -1};
  int end_[2] = {-1, -1};
  pid_t middle_ = 0;
  std::string refusal_;
  std::string pagePath_;
};

// A reader in another pid namespace sees other process ids: the page files of
// readers that run, here or there, stay whatever pid their names carry, and
// those of one that ended without removing them go.
TEST(PageFile, ARunningReadersPageStaysWhateverPidNamespaceItIsIn) {
  testing::TempDir runtime;
  ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path().string());
  const PrivatePageFile mine;
  ReaderInItsOwnPidNamespace other;
  if (other.refusal().starts_with("unshare"))
    GTEST_SKIP() << "no pid namespace: " << other.refusal();
  ASSERT_FALSE(other.pagePath().empty()) << other.refusal();
  ASSERT_NE(other.pagePath().find("/mTemp-1-"), std::string::npos) << other.pagePath();
  EXPECT_TRUE(std::filesystem::exists(mine.path())) << "removed from the other namespace";
  {
    const PrivatePageFile next;
    EXPECT_EQ(testing::readBytes(other.pagePath()), "page");
  }
  other.end();
  const PrivatePageFile after;
  const std::string folder = runtime.file("zelvaran");
  const auto nameOf = [](const std::string& path) {
    return std::filesystem::path(path).filename().string();
  };
  const auto lockOf = [&](const std::string& page) {
    return nameOf(page.substr(0, page.size() - 5) + ".lock");
  };
  EXPECT_EQ(namesIn(folder), (std::set<std::string>{nameOf(mine.path()), lockOf(mine.path()),
                                                    nameOf(after.path()), lockOf(after.path())}));
}

// The folder is the one private folder of the user's files (see
// privateUserFolder): where it is refused, the page file is an error, as the
// reader can show its pages nowhere else; one only others could read is
// made private and used.
TEST(PageFile, RefusesUnsafeDirectories) {
  struct Case {
    const char* name;
    std::function<std::string(const testing::TempDir&)> prepare;  // returns XDG_RUNTIME_DIR
    const char* expected;                                         // nullptr: accepted
  };
  const Case cases[] = {
      {"open to others, who can write into it",
       [](const testing::TempDir& dir) {
         ::mkdir(dir.file("zelvaran").c_str(), 0757);
         ::chmod(dir.file("zelvaran").c_str(), 0757);
         return dir.path().string();
       },
       "is open to other users"},
      {"readable and searchable by others only",
       [](const testing::TempDir& dir) {
         ::mkdir(dir.file("zelvaran").c_str(), 0705);
         ::chmod(dir.file("zelvaran").c_str(), 0705);
         return dir.path().string();
       },
       nullptr},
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
      const PrivatePageFile page;
      EXPECT_EQ(c.expected, nullptr) << "accepted";
      EXPECT_EQ(page.path().rfind(runtime + "/zelvaran/mTemp-", 0), 0u) << page.path();
      EXPECT_EQ(modeOf(runtime + "/zelvaran"), 0700u);
    } catch (const ReaderError& error) {
      ASSERT_NE(c.expected, nullptr) << error.what();
      EXPECT_NE(std::string(error.what()).find("No private folder for the page file"),
                std::string::npos)
          << error.what();
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace zelvaran
