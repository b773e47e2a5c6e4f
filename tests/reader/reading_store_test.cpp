// A reading store that is damaged, of a newer version, on a read-only folder
// or a full disk never stops the reader: the person is told once and reading
// goes on. Two readers writing at once lose nothing.
#include "catalog/reading_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_settings.h"
#include "headless/memory_html_view.h"
#include "headless/recording_message_box.h"
#include "reader/reader.h"
#include "reader/reading_keeper.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/test_catalog.h"
#include "tests/support/test_files.h"

namespace zelvaran {
namespace {

namespace fs = std::filesystem;

// What a reader on the store went through: what it told the person, whether
// it kept anything and showed its pages.
struct Outcome {
  std::vector<std::string> notices;
  bool keeping = false;
  bool pagesShown = false;
  bool bookmarkAdded = false;
};

// Starts a reader on the store, shows two pages, marks one and lists the
// bookmarks.
Outcome readOn(const testing::TempDir& dir, const std::string& store) {
  // The catalogue, view, timer and box are declared before the reader that is given them, so they
  // are destroyed after it.
  std::unique_ptr<Catalog> catalog = Catalog::open(dir.file("catalog.sqlite"), CatalogSettings{});
  MemoryHtmlView view;
  fixture::ManualTimer timer;
  RecordingMessageBox box;
  Reader reader(dir.file("mTemp.html"), portablePlaces(dir.path()), *catalog, view, timer, box);
  view.setPageLoadedHandler([&] { reader.onPageLoaded(); });
  // The keeper goes in before activate(), so that even the start page is shown with the store's
  // state already known to the reader.
  reader.setReadingKeeper(std::make_unique<ReadingKeeper>(
      *catalog, dir.file("catalog.sqlite"), CatalogueFingerprint::of(dir.file("catalog.sqlite")),
      openReadingStore(store)));
  // The manual timer sets its deadline 1000 ms after start(), so advancing by 1000 just reaches
  // it: started at 0, it fires at 1000. With no timer running, only the clock moves.
  const auto settle = [&] { timer.advance(1000, [&] { reader.onRenderTimer(); }); };
  reader.activate();
  settle();
  view.navigate("?id=2");
  settle();
  Outcome outcome;
  // This word is in the one prayer of group 2 and not in the start group, so finding it shows that
  // the second page was drawn. It is looked for before the bookmarks list replaces the content.
  outcome.pagesShown = view.innerHtml("page_content").find("ٱلۡحَمۡدُ") != std::string::npos;
  outcome.bookmarkAdded = reader.bookmarkPageOnDisplay();
  reader.showBookmarks();
  settle();
  // Read last, after the bookmark and the list, so that a store which opened but failed at a later
  // write also counts as not keeping.
  outcome.keeping = reader.readingKeeper()->keeping();
  outcome.notices = box.shown;
  return outcome;
}

// Gives each test a small catalogue and an empty keep folder. The store itself is not made here,
// since some cases need it absent or made from other bytes.
class DamagedStore : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_.path() / "data");
    fs::create_directory(dir_.path() / "keep");
    testing::writeCatalogFile(dir_.path(), {{7, 0, "آغاز", 0}, {2, 0, "صبح", 1}},
                              {{201, 2, "ٱلۡحَمۡدُ لِلَّهِ", "", 1}});
  }
  // A store with bookmarks in it, closed (its journal folded in).
  void makeStore() {
    ReadingStore store(store_);
    // The path is not that of the test's catalogue, so these bookmarks only give the store some
    // bulk.
    const long long key = store.catalogueKey("/elsewhere/info.dat", "1");
    for (int id = 1; id <= 40; ++id) {
      // Forty entries with 200 bytes of text each come to at least 8000 bytes, so cutting the file
      // in half takes away real data.
      store.addBookmark(key, Bookmark{0, id, 1, 0, "گروه", "گروه", std::string(200, 'x')});
    }
  }
  // Collects the paths before returning, so a caller can delete the files without changing a
  // folder that is still being iterated. The order is whatever the folder gives.
  std::vector<fs::path> setAside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "keep")) {
      if (entry.path().filename().string().starts_with("reading.sqlite.damaged-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  testing::TempDir dir_;
  const std::string store_ = dir_.file("keep/reading.sqlite");
};

// Runs whatever SQL it is given, not only a version change. SQLite creates a missing file, which
// the case with a foreign table relies on.
void setUserVersion(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST_F(DamagedStore, IsSetAsideOrLeftAloneAndTheReaderGoesOn) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    bool setAside;  // else left as it is, and nothing kept this run
  };
  const Case cases[] = {
      {"truncated",
       [this] {
         makeStore();
         fs::resize_file(store_, fs::file_size(store_) / 2);
       },
       true},
      {"cut inside its header", [this] { testing::writeBytes(store_, "SQLite format 3"); }, true},
      {"not SQLite", [this] { testing::writeBytes(store_, std::string(5000, 'z')); }, true},
      {"a database of something else",
       [this] { setUserVersion(store_, "CREATE TABLE notes (text TEXT);"); }, true},
      {"a newer version's",
       [this] {
         // A sound store comes first, so that its version number is the only thing the reader can
         // object to.
         makeStore();
         setUserVersion(store_, "PRAGMA user_version = 7;");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files set aside in the previous case go first, because exactly one is expected below.
    for (const fs::path& old : setAside()) fs::remove(old);
    fs::remove(store_);
    c.damage();
    const std::string before = testing::readBytes(store_);

    const Outcome first = readOn(dir_, store_);
    EXPECT_TRUE(first.pagesShown);
    // An assertion that ends the test on failure, as the first notice is indexed right after.
    ASSERT_EQ(first.notices.size(), 1u);  // once, however much is done after
    EXPECT_NE(first.notices[0].find("نشانه"), std::string::npos) << first.notices[0];
    // The same flag predicts the keeping: a store set aside is replaced by a fresh one that takes
    // the bookmark, while one left alone takes nothing.
    EXPECT_EQ(first.keeping, c.setAside);
    EXPECT_EQ(first.bookmarkAdded, c.setAside);
    const std::vector<fs::path> aside = setAside();
    if (c.setAside) {
      // Kept, whole, under a name with the date; a new store took its place.
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_TRUE(testing::readBytes(aside[0]) == before);
      EXPECT_NE(first.notices[0].find(aside[0].string()), std::string::npos);
      // A second run on the replacement must be silent, which shows that the new store is itself
      // readable.
      const Outcome next = readOn(dir_, store_);
      EXPECT_TRUE(next.notices.empty());
      EXPECT_TRUE(next.keeping);
    } else {
      EXPECT_TRUE(aside.empty());
      EXPECT_TRUE(testing::readBytes(store_) == before);
    }
  }
}

// Runs the reader in a child process whose keep folder has been made
// read-only or small (root: a mount of its own; others: permissions).
// Returns "skip: ..." or the outcome as text.
std::string readInChild(const std::function<void()>& prepare,
                        const std::function<Outcome()>& read) {
  // The outcome lives in the child's memory, so it travels back as the text of an exception. Flags
  // print as 0 or 1, as in "notices=1 keeping=0 pages=1 said=...".
  return testing::messageInChild([&] {
    prepare();
    const Outcome o = read();
    throw std::runtime_error("notices=" + std::to_string(o.notices.size()) + " keeping=" +
                             std::to_string(o.keeping) + " pages=" + std::to_string(o.pagesShown) +
                             (o.notices.empty() ? std::string() : " said=" + o.notices[0]));
  });
}

void ownMountNamespace() {
  // Making every mount private keeps the mounts that follow from spreading to the rest of the
  // system. They vanish with the child, so nothing unmounts them. Without the needed privilege the
  // test is skipped.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    throw std::runtime_error("skip: no mount namespace");
  }
}

TEST_F(DamagedStore, AReadOnlyFolderKeepsNothingAndSaysSo) {
  const std::string keep = dir_.file("keep");
  for (const bool storeThere : {false, true}) {
    SCOPED_TRACE(storeThere ? "a store in it" : "no store yet");
    fs::remove(store_);
    // Filled by the parent beforehand, since the child can no longer write to the folder.
    if (storeThere) makeStore();
    const std::string result = readInChild(
        [&] {
          // Permission bits do not hold root back, so they serve only for other users; root needs
          // a read-only mount.
          if (::geteuid() != 0) {
            ::chmod(keep.c_str(), 0500);
            return;
          }
          ownMountNamespace();
          // Two steps are needed, as a plain bind mount does not take the read-only flag: the
          // folder is bound onto itself, then remounted read-only.
          if (::mount(keep.c_str(), keep.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
              ::mount(nullptr, keep.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                  0) {
            throw std::runtime_error("skip: no read-only mount");
          }
        },
        [&] { return readOn(dir_, store_); });
    ::chmod(keep.c_str(), 0700);
    if (result.starts_with("skip:")) GTEST_SKIP() << result;
    EXPECT_TRUE(result.starts_with("notices=1 keeping=0 pages=1 said=")) << result;
    // A store that merely cannot be written must not be treated as a damaged one.
    EXPECT_TRUE(setAside().empty());
  }
}

TEST_F(DamagedStore, AFullDiskStopsTheKeepingNotTheReading) {
  if (::geteuid() != 0) GTEST_SKIP() << "a full disk is made with a small tmpfs, which needs root";
  const std::string keep = dir_.file("keep");
  const std::string result = readInChild(
      [&] {
        ownMountNamespace();
        if (::mount("tmpfs", keep.c_str(), "tmpfs", 0, "size=2m") != 0) {
          throw std::runtime_error("skip: no tmpfs");
        }
        // Made after the mount, which hides whatever the folder held, and before the filling, so
        // that the reader meets an existing store with no room to grow.
        makeStore();
        // Fill what is left.
        std::ofstream filler(keep + "/filler", std::ios::binary);
        const std::string block(4096, '\0');
        // Ends when a write fails. At 2 MiB the disk holds at most 512 such blocks, fewer with the
        // store on it.
        while (filler.write(block.data(), block.size())) {
        }
      },
      [&] { return readOn(dir_, store_); });
  if (result.starts_with("skip:")) GTEST_SKIP() << result;
  EXPECT_TRUE(result.starts_with("notices=1 keeping=0 pages=1 said=")) << result;
}

TEST_F(DamagedStore, TwoReadersWritingAtOnceLoseNothing) {
  // Both start on a store that is not there yet, and both make it.
  constexpr int kEach = 150;
  // Opens the store inside the child, because an SQLite connection must not be carried across a
  // fork. Both writers pass the same path and fingerprint, so their bookmarks belong to one
  // catalogue.
  const auto writer = [&](int first) {
    ReadingStore store(store_);
    const long long key = store.catalogueKey("/shelf/info.dat", "fingerprint");
    for (int id = first; id < first + kEach; ++id) {
      // A refused bookmark becomes an exception, and through it a non-zero exit status that the
      // parent can see.
      if (!store.addBookmark(key, Bookmark{0, id, 1, 0, "گروه", "گروه", ""})) {
        throw std::runtime_error("lost " + std::to_string(id));
      }
    }
  };
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    if (children[i] == 0) {
      // The child must leave through _exit on either path: returning into the test would run the
      // fixture's destructor and delete the folder under the other writer.
      try {
        // The ids do not overlap: the first child writes 1 to 150, the second 151 to 300.
        writer(1 + i * kEach);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
  }
  // Both children have to finish before the count, or bookmarks still on their way would look
  // lost.
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ReadingStore store(store_);
  const std::vector<Bookmark> all =
      store.bookmarks(store.catalogueKey("/shelf/info.dat", "fingerprint"));
  EXPECT_EQ(all.size(), std::size_t{2 * kEach});
}

}  // namespace
}  // namespace zelvaran
