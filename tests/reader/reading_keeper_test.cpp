// What the reader keeps between runs, without a window: the last place and
// its continue line, bookmarks, on catalogues that change under them, and the
// copy of a prayer. Each "run" is a reader made afresh on the same store.
#include "reader/reading_keeper.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_settings.h"
#include "headless/memory_html_view.h"
#include "headless/recording_message_box.h"
#include "pages/reading_pages.h"
#include "places/catalogue_fingerprint.h"
#include "reader/reader.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/test_catalog.h"
#include "tests/support/test_files.h"

namespace zelvaran {
namespace {

using fixture::Group;
using fixture::Prayer;

const std::vector<Group> kGroups = {
    {7, 0, "آغاز", 0}, {1, 0, "دعاها", 1}, {2, 1, "صبح", 1}, {3, 1, "شب", 2}};
const std::vector<Prayer> kPrayers = {
    {701, 7, "سرآغاز", "", 1},
    {201, 2, "بِسۡمِ <b>ٱللَّهِ</b><br>ٱلرَّحۡمَٰنِ &amp; ٱلرَّحِيمِ", "به نام خدا", 1},
    {202, 2, "ٱلۡحَمۡدُ لِلَّهِ", "ستايش خدا را", 2},
    {301, 3, "قُلۡ هُوَ ٱللَّهُ أَحَدٌ", "بگو او خداي يگانه است", 1}};

// One run of the reader on the catalogue file and the store.
class ReaderRun {
 public:
  ReaderRun(const testing::TempDir& dir, const std::string& store, const std::string& catalogFile)
      : catalog_(Catalog::open(catalogFile, CatalogSettings{})),
        reader(dir.file("mTemp.html"), portablePlaces(dir.path()), *catalog_, view, timer_, box) {
    view.setPageLoadedHandler([this] { reader.onPageLoaded(); });
    reader.setReadingKeeper(std::make_unique<ReadingKeeper>(
        *catalog_, catalogFile, CatalogueFingerprint::of(catalogFile), openReadingStore(store)));
    reader.activate();
    settle();
  }
  void open(const std::string& parameters) {
    view.navigate(parameters);
    settle();
  }
  std::string content() const { return view.innerHtml("page_content"); }
  // The parameters of the first link in the content whose text holds words.
  std::string linkTo(const std::string& words) const {
    const std::string html = content();
    const std::size_t at = html.find(words);
    if (at == std::string::npos) return {};
    const std::size_t href = html.rfind("href=\"", at);
    const std::size_t start = html.find('?', href);
    return html.substr(start, html.find('"', start) - start);
  }
  std::vector<ListedBookmark> bookmarks() { return reader.readingKeeper()->listedBookmarks(); }

 private:
  void settle() {
    timer_.advance(1000, [this] { reader.onRenderTimer(); });
  }

  std::unique_ptr<Catalog> catalog_;

 public:
  MemoryHtmlView view;
  RecordingMessageBox box;

 private:
  fixture::ManualTimer timer_;

 public:
  Reader reader;
};

class ReadingKept : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.path() / "data");
    std::filesystem::create_directory(dir_.path() / "keep");
    testing::writeCatalogFile(dir_.path(), kGroups, kPrayers);
  }
  std::unique_ptr<ReaderRun> start(const std::string& catalogue = "catalog.sqlite") {
    return std::make_unique<ReaderRun>(dir_, store_, dir_.file(catalogue));
  }

  testing::TempDir dir_;
  const std::string store_ = dir_.file("keep/reading.sqlite");
};

TEST_F(ReadingKept, ContinueLinkAfterARestartOpensThePageAtItsPosition) {
  {
    auto run = start();
    // An empty store offers nothing.
    EXPECT_EQ(run->content().find("continue_reading"), std::string::npos);
    EXPECT_TRUE(run->reader.continueLink().empty());
    run->open("?id=2");
    run->reader.recordScrollPosition(340);
    // The bookmarks page is no place to come back to: its scrolling is not
    // the group's.
    run->reader.showBookmarks();
    run->reader.onRenderTimer();
    run->reader.recordScrollPosition(999);
  }
  auto run = start();
  const std::string content = run->content();
  EXPECT_EQ(content.find("<table width=\"100%\" dir=\"rtl\" id=\"continue_reading\">"), 0u);
  EXPECT_NE(content.find("ادامه‌ی خواندن: دعاها / صبح، صفحه‌ی 1</a>"),
            std::string::npos)
      << content.substr(0, 400);
  const std::string link = run->reader.continueLink();
  EXPECT_TRUE(link.ends_with("?id=2?page=1?resume=1")) << link;
  EXPECT_NE(content.find("href=\"" + link + "\""), std::string::npos);
  // Nothing is reopened unasked: the start page shows until the link is
  // followed.
  EXPECT_EQ(run->reader.pageState().history.size(), 1u);
  EXPECT_EQ(run->view.scrolledToY(), -1);
  run->open(link);
  EXPECT_EQ(run->reader.pageState().currentId, 2);
  EXPECT_EQ(run->view.scrolledToY(), 340);
}

TEST_F(ReadingKept, APlaceGoneFromAChangedCatalogueIsNamedAsMissing) {
  {
    auto run = start();
    run->open("?id=3");
  }
  // The catalogue is replaced: group 3 is gone, and id 2 now names another
  // group.
  testing::writeCatalogFile(dir_.path(), {{7, 0, "آغاز", 0}, {1, 0, "دعاها", 1}}, {});
  auto run = start();
  EXPECT_NE(
      run->content().find(
          "دیگر در این فهرست نیست: دعاها / شب، صفحه‌ی 1</td>"),
      std::string::npos)
      << run->content().substr(0, 400);
  EXPECT_TRUE(run->reader.continueLink().empty());
}

TEST_F(ReadingKept, BookmarksAreAddedListedFollowedAndRemoved) {
  auto run = start();
  run->open("?id=3");
  EXPECT_TRUE(run->reader.bookmarkPageOnDisplay());
  EXPECT_FALSE(run->reader.bookmarkPageOnDisplay());  // once
  EXPECT_TRUE(run->reader.bookmarkPrayer(202));
  EXPECT_FALSE(run->reader.bookmarkPrayer(999));  // no such prayer
  run = start();
  run->reader.showBookmarks();
  run->reader.onRenderTimer();
  const std::string list = run->content();
  EXPECT_NE(list.find("دعاها / شب، صفحه‌ی 1</a>"), std::string::npos) << list;
  EXPECT_NE(list.find("ٱلۡحَمۡدُ لِلَّهِ"), std::string::npos) << list;
  EXPECT_EQ(run->reader.pageState().pageTitle, bookmarksTitle());

  run->open(run->linkTo("ٱلۡحَمۡدُ"));
  EXPECT_EQ(run->reader.pageState().currentId, 2);
  EXPECT_NE(run->content().find("<tr id=\"hit\">"), std::string::npos);
  EXPECT_EQ(run->view.scrolledTo(), "hit");

  run->reader.goBack();
  run->reader.onRenderTimer();
  const std::vector<ListedBookmark> before = run->bookmarks();
  ASSERT_EQ(before.size(), 2u);
  run->open(std::string(kBookmarksAddress) + "?remove=" + std::to_string(before[0].id));
  const std::vector<ListedBookmark> after = run->bookmarks();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].target, "?id=2?hit=202");
  EXPECT_EQ(run->content().find("دعاها / شب"), std::string::npos);
}

TEST_F(ReadingKept, EntriesWhoseIdsMovedAreShownMissingByTheirNames) {
  {
    auto run = start();
    run->reader.bookmarkPrayer(201);
    run->reader.bookmarkPrayer(301);
    run->open("?id=2");
    run->reader.bookmarkPageOnDisplay();
  }
  // Ids reused: 201 is now another prayer, group 2 another group; 301 stays.
  testing::writeCatalogFile(
      dir_.path(), {{7, 0, "آغاز", 0}, {1, 0, "دعاها", 1}, {2, 1, "عصر", 1}, {3, 1, "شب", 2}},
      {{201, 2, "سُبۡحَانَ ٱللَّهِ", "", 1}, {301, 3, "قُلۡ هُوَ ٱللَّهُ أَحَدٌ", "", 1}});
  auto run = start();
  const std::vector<ListedBookmark> listed = run->bookmarks();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].target, "");  // no pointing at the wrong prayer
  EXPECT_EQ(listed[0].groupPath, "دعاها / صبح");
  EXPECT_EQ(listed[0].openingWords, "بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ & ٱلرَّحِيمِ");
  EXPECT_EQ(listed[1].target, "?id=3?hit=301");
  EXPECT_EQ(listed[2].target, "");
  run->reader.showBookmarks();
  run->reader.onRenderTimer();
  EXPECT_NE(run->content().find("(دیگر در این فهرست نیست) دعاها / صبح"), std::string::npos);
  EXPECT_EQ(run->content().find("hit=201"), std::string::npos);
}

// Bookmarks belong to a catalogue by its path; one moved or renamed is
// known by its fingerprint, a copy beside it starts afresh.
TEST_F(ReadingKept, BookmarksFollowAMovedCatalogueNotACopy) {
  start()->reader.bookmarkPrayer(202);
  std::filesystem::copy_file(dir_.file("catalog.sqlite"), dir_.file("copy.sqlite"));
  // The same fingerprint, the time too.
  std::filesystem::last_write_time(dir_.file("copy.sqlite"),
                                   std::filesystem::last_write_time(dir_.file("catalog.sqlite")));
  EXPECT_TRUE(start("copy.sqlite")->bookmarks().empty());
  std::filesystem::rename(dir_.file("catalog.sqlite"), dir_.file("moved.sqlite"));
  const std::vector<ListedBookmark> moved = start("moved.sqlite")->bookmarks();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].target, "?id=2?hit=202");
}

// The key that versions before this one made of a catalogue file: its size,
// modification time and a SHA-256 of its first and last 64 KiB. Worked out
// here only, to write a store as they wrote it.
std::string earlierVersionsKey(const std::string& file) {
  constexpr std::size_t kBlock = 64 * 1024;
  const std::string bytes = testing::readBytes(file);
  std::string hashed = bytes.substr(0, kBlock);
  if (bytes.size() > kBlock) hashed += bytes.substr(std::max(kBlock, bytes.size() - kBlock));
  gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(hashed.data()), hashed.size());
  struct stat status {};
  ::stat(file.c_str(), &status);
  const long long mtimeNs =
      static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  std::string key = std::to_string(status.st_size) + "-" + std::to_string(mtimeNs) + "-" + digest;
  g_free(digest);
  return key;
}

// The store's catalogues as an earlier version knew them: by that key.
void keyAsEarlierVersions(const std::string& store, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open(store.c_str(), &db);
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE catalogues SET fingerprint = ?1", -1, &update, nullptr);
  sqlite3_bind_text(update, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(update), SQLITE_DONE);
  sqlite3_finalize(update);
  sqlite3_close(db);
}

// A store an earlier version wrote, which knew a catalogue by a key of its
// own: no reader loses a bookmark or the place, the catalogue moved or not,
// and from the first run on the entries are known by this version's key.
// Another catalogue where the first one went does not take them.
TEST_F(ReadingKept, AnEarlierVersionsEntriesFollowTheirCatalogue) {
  namespace fs = std::filesystem;
  const std::string catalogue = dir_.file("catalog.sqlite"), moved = dir_.file("moved.sqlite");
  struct Case {
    const char* name;
    std::function<std::string()> change;  // gives the catalogue the next runs read
    bool kept;
  };
  const Case cases[] = {
      {"in its place", [] { return "catalog.sqlite"; }, true},
      {"moved",
       [&] {
         fs::rename(catalogue, moved);
         return "moved.sqlite";
       },
       true},
      {"another catalogue moved in where the first one went",
       [&] {
         testing::writeCatalogFile(dir_.path(), {{7, 0, "آغاز", 0}, {3, 0, "دیگر", 1}}, {});
         fs::last_write_time(catalogue, fs::last_write_time(catalogue) + std::chrono::hours(1));
         fs::rename(catalogue, moved);
         return "moved.sqlite";
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store_ + suffix);
    fs::remove(moved);
    testing::writeCatalogFile(dir_.path(), kGroups, kPrayers);
    {
      auto run = start();
      run->reader.bookmarkPrayer(202);
      run->open("?id=3");
    }
    const std::string earlierKey = earlierVersionsKey(catalogue);
    keyAsEarlierVersions(store_, earlierKey);
    const std::string runOn = c.change();
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      auto reader = start(runOn);
      const std::vector<ListedBookmark> bookmarks = reader->bookmarks();
      EXPECT_EQ(bookmarks.size(), c.kept ? 1u : 0u);
      if (!bookmarks.empty()) {
        EXPECT_EQ(bookmarks[0].target, "?id=2?hit=202");
      }
      EXPECT_EQ(reader->reader.continueLink().ends_with("?id=3?page=1?resume=1"), c.kept)
          << reader->reader.continueLink();
    }
    ReadingStore store(store_);
    EXPECT_EQ(store.cataloguesWithFingerprint(earlierKey).empty(), c.kept);
    const auto fingerprint = CatalogueFingerprint::of(dir_.file(runOn)).digest();
    ASSERT_TRUE(fingerprint);
    EXPECT_EQ(store.cataloguesWithFingerprint(*fingerprint).size(), 1u);
  }
}

TEST_F(ReadingKept, NamesAndWordsWithMarkupShowAsText) {
  testing::writeCatalogFile(
      dir_.path(),
      {{7, 0, "آغاز", 0},
       {4, 0, "<b onmouseover=\"alert(1)\">گروه</b>&lt;img src=x onerror=alert(2)&gt;", 1}},
      {{401, 4, "&lt;script&gt;alert(3)&lt;/script&gt; <i>متن</i>", "", 1}});
  auto run = start();
  run->open("?id=4");
  run->reader.bookmarkPageOnDisplay();
  run->reader.bookmarkPrayer(401);
  run->reader.showBookmarks();
  run->reader.onRenderTimer();
  const std::string list = run->content();
  for (const char* markup : {"<b ", "<img", "<script", "<i>", "onmouseover"}) {
    EXPECT_EQ(list.find(markup), std::string::npos) << markup << " in " << list;
  }
  EXPECT_NE(list.find("گروه&lt;img src=x onerror=alert(2)&gt;"), std::string::npos) << list;
  EXPECT_NE(list.find("&lt;script&gt;alert(3)&lt;/script&gt; متن"), std::string::npos) << list;
}

TEST_F(ReadingKept, AWholePrayerIsCopiedAsTextWithItsSource) {
  auto run = start();
  EXPECT_EQ(run->reader.prayerCopyText(201),
            "بِسۡمِ ٱللَّهِ\nٱلرَّحۡمَٰنِ & ٱلرَّحِيمِ\nبه نام خدا\n(دعاها / صبح)");
  EXPECT_EQ(run->reader.prayerCopyText(701), "سرآغاز\n(آغاز)");
  EXPECT_EQ(run->reader.prayerCopyText(999), "");
}

}  // namespace
}  // namespace zelvaran
