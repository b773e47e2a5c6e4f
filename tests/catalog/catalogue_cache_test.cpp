// The catalogue cache: a catalogue opens from it only when it holds this
// catalogue's bytes whole; anything else is passed over and rebuilt, and what
// the reader shows is the same either way.
#include "places/catalogue_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>

#include "pages/content_page.h"
#include "places/cached_catalogue.h"
#include "places/catalogue_fingerprint.h"
#include "search/prayer_finder.h"
#include "tests/catalog/catalog_fixtures.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

namespace fs = std::filesystem;

// What a run told its diagnostics, from any thread.
struct Told {
  std::mutex mutex;
  std::vector<std::string> messages;
  bool has(std::string_view part) {
    const std::lock_guard lock(mutex);
    for (const auto& m : messages) {
      if (m.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// Pages and search results that the reader would show of a catalogue.
std::string shown(Catalog& catalog) {
  std::string all;
  for (const char* address : {"?id=12", "?id=80", "?id=80?page=2", "?id=60"}) {
    ContentRequest request;
    request.page = PageRequest::fromAddress(std::string("/p/mTemp.html") + address);
    request.currentId = std::stoi(request.page.id);
    request.indexPath = "/p/mTemp.html";
    const ContentPage page = buildContentPage(catalog, request);
    all += page.title + page.html + page.pager;
  }
  PrayerFinder finder(catalog, PrayerFinder::IndexBuild::OnRequest);
  finder.buildIndex();
  for (const char* term : {"الله", "رب", "الرحمن", "ا"}) {
    for (bool exact : {false, true}) {
      const SearchHits hits = finder.find({-1}, SearchQuery::of(term, exact));
      for (const PrayerRow& row : pageOfHits(catalog, hits, 0, 1000).rows) {
        all += std::to_string(row.id) + row.text + row.translation + "\n";
      }
    }
  }
  return all;
}

class CatalogueCacheTest : public ::testing::Test {
 public:
  void SetUp() override {
    fs::copy_file(testing::sampleSqlitePath(), catalogue_);
    fs::create_directory(folder_);
    fs::permissions(folder_, fs::perms::owner_all);
  }

  // Opens the catalogue through the cache and lets the search index's worker
  // keep what it made.
  std::unique_ptr<Catalog> open(int formatVersion = kCatalogueCacheFormat) {
    told_ = std::make_shared<Told>();
    const Diagnostics tell = [told = told_](std::string_view m) {
      const std::lock_guard lock(told->mutex);
      told->messages.emplace_back(m);
    };
    auto catalog = openCatalogueThroughCache(catalogue_, {}, testing::jetReader(), tell,
                                             {folder_, formatVersion, {}});
    PrayerFinder finder(*catalog, PrayerFinder::IndexBuild::InBackground, tell);
    finder.waitForIndex();
    return catalog;
  }

  bool databaseReused() { return told_->has("catalogue opened from the cache"); }
  bool indexReused() { return told_->has("search index read from the cache"); }

  // The one cache file whose name ends so.
  fs::path cacheFile(const std::string& suffix) const {
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().string().ends_with(suffix)) {
        EXPECT_TRUE(found.empty()) << "two cache files end in " << suffix;
        found = entry.path();
      }
    }
    return found;
  }
  std::vector<std::string> cacheFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDir dir_;
  const std::string catalogue_ = dir_.file("prayers.sqlite");
  const std::string folder_ = dir_.file("cache");
  std::shared_ptr<Told> told_;
};

void flipByteInMiddle(const fs::path& file) {
  std::string bytes = testing::readBytes(file);
  bytes[bytes.size() / 2] ^= 0x5a;
  testing::writeBytes(file, bytes);
}

void cutInHalf(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

void renameGroup(const std::string& catalogue) {
  sqlite3* db = nullptr;
  sqlite3_open(catalogue.c_str(), &db);
  sqlite3_exec(db, "UPDATE prayergroups2 SET name = 'changed' WHERE id = 12", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
}

TEST_F(CatalogueCacheTest, ShowsTheSameWithAndWithoutTheCache) {
  const std::string plain = shown(*Catalog::open(catalogue_, {}));
  auto converted = open();
  EXPECT_FALSE(databaseReused());
  EXPECT_TRUE(told_->has("catalogue database kept in the cache"));
  EXPECT_TRUE(told_->has("search index kept in the cache"));
  EXPECT_EQ(shown(*converted), plain);
  auto cached = open();
  EXPECT_TRUE(databaseReused());
  EXPECT_TRUE(indexReused());
  EXPECT_EQ(shown(*cached), plain);
  EXPECT_EQ(cacheFiles().size(), 2u);
}

// A Jet catalogue found in the cache is not read again: it opens without the
// program that reads Jet files.
TEST_F(CatalogueCacheTest, AJetCatalogueInTheCacheOpensWithoutItsReader) {
  const std::string jet = dir_.file("info.dat");
  fs::copy_file(testing::sampleJetPath(), jet);
  const CatalogueCacheOptions options{folder_, kCatalogueCacheFormat, {}};
  EXPECT_THROW(openCatalogueThroughCache(jet, {}, "/nonexistent/reader", {}, options),
               CatalogError);
  {
    auto catalog = openCatalogueThroughCache(jet, {}, testing::jetReader(), {}, options);
    PrayerFinder(*catalog).waitForIndex();
  }
  auto cached = openCatalogueThroughCache(jet, {}, "/nonexistent/reader", {}, options);
  EXPECT_EQ(shown(*cached), shown(*Catalog::open(jet, {}, testing::jetReader())));
}

// Whatever is wrong with a cache file, it is passed over, the catalogue opens
// as it is, and the next store replaces the bad file.
TEST_F(CatalogueCacheTest, PassesOverWhatIsNotThisCataloguesWholeCache) {
  struct Case {
    const char* what;
    std::function<void(CatalogueCacheTest&)> spoil;
    bool databaseReused;
    bool indexReused;
    int formatVersion = kCatalogueCacheFormat;
  };
  const bool root = ::geteuid() == 0;
  const Case cases[] = {
      {"nothing", [](auto&) {}, true, true},
      {"the catalogue changed", [](auto& t) { renameGroup(t.catalogue_); }, false, false},
      {"another format version", [](auto&) {}, false, false, kCatalogueCacheFormat + 1},
      {"a damaged database", [](auto& t) { flipByteInMiddle(t.cacheFile(".db")); }, false, true},
      {"a truncated database", [](auto& t) { cutInHalf(t.cacheFile(".db")); }, false, true},
      {"a damaged index", [](auto& t) { flipByteInMiddle(t.cacheFile(".index")); }, true, false},
      {"a truncated index", [](auto& t) { cutInHalf(t.cacheFile(".index")); }, true, false},
      {"a database replaced by a link",
       [](auto& t) {
         const fs::path db = t.cacheFile(".db");
         fs::rename(db, t.dir_.file("elsewhere.db"));
         fs::create_symlink(t.dir_.file("elsewhere.db"), db);
       },
       false, true},
      {"a database open to others",
       [](auto& t) { fs::permissions(t.cacheFile(".db"), fs::perms::all); }, false, true},
      {"a database whose seal does not match",
       [](auto& t) {
         const fs::path db = t.cacheFile(".db");
         std::string name = db.filename().string();
         name.replace(name.size() - 3 - 32, 32, std::string(32, '0'));
         fs::rename(db, db.parent_path() / name);
       },
       false, true},
      {"another user's database",
       [root](auto& t) {
         if (root) ::chown(t.cacheFile(".db").c_str(), 65534, 65534);
       },
       !root, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove(catalogue_);
    fs::copy_file(testing::sampleSqlitePath(), catalogue_);
    open();
    c.spoil(*this);
    const std::string expected = shown(*Catalog::open(catalogue_, {}));
    auto spoiled = open(c.formatVersion);
    EXPECT_EQ(databaseReused(), c.databaseReused);
    EXPECT_EQ(indexReused(), c.indexReused);
    EXPECT_EQ(shown(*spoiled), expected);
    // What was rebuilt replaced the bad file: the next start uses both.
    auto next = open(c.formatVersion);
    EXPECT_TRUE(databaseReused());
    EXPECT_TRUE(indexReused());
    EXPECT_EQ(shown(*next), expected);
    EXPECT_EQ(cacheFiles().size(), 2u);
  }
}

// A cache folder that takes no files only costs speed: the catalogue opens,
// shows what it holds, and nothing is left behind.
TEST_F(CatalogueCacheTest, AReadOnlyOrFullFolderOnlyCostsSpeed) {
  const std::string expected = shown(*Catalog::open(catalogue_, {}));
  const bool root = ::geteuid() == 0;
  for (const char* mountOptions : {"ro", "size=12k"}) {
    SCOPED_TRACE(mountOptions);
    const bool readOnly = std::string_view(mountOptions) == "ro";
    if (!root && !readOnly) continue;  // only root can make a small file system
    const std::string message = testing::messageInChild([&] {
      if (root) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0,
                    readOnly ? nullptr : "size=12k,mode=0700") != 0) {
          throw std::runtime_error("skip: no mount namespace");
        }
      } else {
        ::chmod(folder_.c_str(), 0500);
      }
      auto catalog = open();
      if (shown(*catalog) != expected) throw std::runtime_error("other pages shown");
      if (!told_->has("catalogue database not kept in the cache")) {
        throw std::runtime_error("the failed save was not told");
      }
      if (!cacheFiles().empty()) throw std::runtime_error("files left: " + cacheFiles().front());
    });
    ::chmod(folder_.c_str(), 0700);
    if (message.starts_with("skip:")) GTEST_SKIP() << message;
    EXPECT_EQ(message, "");
  }
}

// A conversion killed part-way leaves its unfinished file behind: the next
// opening removes it, but not one still being written.
TEST_F(CatalogueCacheTest, AKilledConversionsFileGoesAtTheNextOpening) {
  const auto cache = CatalogueCache::forCatalogue(catalogue_, CatalogueFingerprint::of(catalogue_),
                                                  folder_, "variant");
  ASSERT_TRUE(cache);
  const LockedFile beingWritten = cache->newFile();
  const pid_t writer = ::fork();
  if (writer == 0) {
    const LockedFile unfinished = cache->newFile();
    testing::writeBytes(unfinished.path(), "part of a database");
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(cacheFiles().size(), 2u);

  open();
  std::vector<std::string> unfinished = cacheFiles();
  std::erase_if(unfinished, [](const std::string& name) { return !name.ends_with(".tmp"); });
  EXPECT_EQ(unfinished,
            std::vector<std::string>{fs::path(beingWritten.path()).filename().string()});
}

// A FIFO named as the catalogue is refused at once, as any file that is not
// a regular one, rather than waited on for a writer.
TEST_F(CatalogueCacheTest, AFifoAsTheCatalogueIsRefusedWithoutWaiting) {
  fs::remove(catalogue_);
  ASSERT_EQ(::mkfifo(catalogue_.c_str(), 0600), 0);
  const auto deadline = std::chrono::seconds(5);
  EXPECT_EQ(testing::messageInChild([&] { open(); }, deadline),
            "The catalogue " + catalogue_ + " is not a regular file");
  EXPECT_EQ(testing::messageInChild(
                [&] {
                  if (CatalogueFingerprint::of(catalogue_).digest()) {
                    throw std::runtime_error("read");
                  }
                },
                deadline),
            "");
}

}  // namespace
}  // namespace zelvaran
