#include "pages/start_page.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>

#include "page_fixture.h"
#include "pages/menu_page.h"
#include "pages/page_template.h"
#include "places/file_io.h"
#include "places/locked_file.h"
#include "text/reader_error.h"

namespace zelvaran::testing {
namespace {

using namespace std::chrono_literals;

const std::string kMenuHead =
    "<script type=\"text/javascript\" src=\"[[:app_dir:]]c_config.js\"></script>\n"
    "<script type=\"text/javascript\" src=\"[[:app_dir:]]c_smartmenus.js\"></script>\n"
    "<ul id=\"Menu1\" class=\"MM\">";

TEST(PageTemplate, LineCountsAndLineEnds) {
  EXPECT_EQ(countOf(templateHead(), "\r\n"), 192);
  EXPECT_EQ(countOf(templateTail(), "\r\n"), 10);
  EXPECT_EQ(countOf(templateHead() + templateTail(), "\n"), 202);  // no bare line feeds
  EXPECT_TRUE(
      templateHead().ends_with("\t\t<td valign=\"top\" width=\"151px\" bgcolor=\"#faf3d6\">\r\n"));
  EXPECT_EQ(templateTail().rfind("\t\t</td>\r\n", 0), 0u);
  // The head carries the page's policy as its sixth line.
  EXPECT_EQ(templateHead().find("\r\n" + std::string(contentSecurityPolicyLine()) + "\r\n"),
            templateHead().find("<META HTTP-EQUIV=\"Content-Security-Policy\"") - 3);
}

TEST_F(PageFixture, MenuPageOfTheTreeMatchesTheGoldenFile) {
  const std::string expected =
      readBytes(std::string(ZELVARAN_SOURCE_DIR) + "/tests/pages/golden/menu_page.html");
  EXPECT_EQ(buildMenuPage(*catalog_, 0), expected);
}

TEST(MenuPage, EmptyCatalogueAndCycles) {
  TempDir dir;
  auto empty = makeCatalog(dir.path(), {}, {});
  EXPECT_EQ(buildMenuPage(*empty, 0), templateHead() + kMenuHead + "\n</ul>" + templateTail());

  // A group numbered 0 at the top is its own child; a two-group loop hangs
  // under it. Both stop with an error instead of recursing.
  auto zero = makeCatalog(dir.path(), {{0, 0, "zero", 1, {}}}, {});
  EXPECT_THROW(buildMenuPage(*zero, 0), ReaderError);
  auto loop = makeCatalog(dir.path(),
                          {{1, 0, "a", 1, {}}, {2, 1, "b", 1, {}}, {1, 2, "a again", 1, {}}}, {});
  EXPECT_THROW(buildMenuPage(*loop, 0), ReaderError);
}

// A tree deeper than the menu shows: its first levels, each a list in the
// one above, and nothing below them; a cycle down there still stops the walk.
TEST(MenuPage, ShowsTheFirstLevelsOfADeepTree) {
  TempDir dir;
  std::vector<TestGroup> chain;
  for (int id = 1; id <= kMenuDepth + 8; ++id) {
    chain.push_back({id, id - 1, "g" + std::to_string(id) + "x", 1, {}});
  }
  auto deep = makeCatalog(dir.path(), chain, {});
  const std::string menu = buildMenuPage(*deep, 0);
  EXPECT_EQ(countOf(menu, "<li>"), kMenuDepth);
  EXPECT_EQ(countOf(menu, "</li>"), kMenuDepth);
  EXPECT_EQ(countOf(menu, "<ul>"), kMenuDepth - 1);
  EXPECT_EQ(countOf(menu, "<ul"), countOf(menu, "</ul>"));
  EXPECT_NE(menu.find(">g" + std::to_string(kMenuDepth) + "x<"), std::string::npos);
  EXPECT_EQ(menu.find(">g" + std::to_string(kMenuDepth + 1) + "x<"), std::string::npos);

  chain.push_back({kMenuDepth + 4, kMenuDepth + 8, "loop", 2, {}});
  auto looped = makeCatalog(dir.path(), chain, {});
  EXPECT_THROW(buildMenuPage(*looped, 0), ReaderError);
}

TEST(MenuPage, EverySampleGroupOnce) {
  auto catalog = Catalog::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite", {});
  const std::string menu = buildMenuPage(*catalog, 0);
  EXPECT_EQ(countOf(menu, "<li>"), 21);
  EXPECT_EQ(countOf(menu, "</li>"), 21);
  EXPECT_EQ(countOf(menu, "<ul"), countOf(menu, "</ul>"));
  // Top level in menu order: 7, 20, 40, 60, 80.
  EXPECT_LT(menu.find("?id=7\""), menu.find("?id=20\""));
  EXPECT_LT(menu.find("?id=60\""), menu.find("?id=80\""));
}

class StartPage : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    std::filesystem::create_directories(dir_.path() / "app" / "data");
    places_ = portablePlaces((dir_.path() / "app").string());
    cachePath_ = places_.menuCacheFile.path();
  }
  ReaderPlaces places_;
  std::string cachePath_;
};

TEST_F(StartPage, BuildsTheCacheOnceAndResolvesItIntoThePageFile) {
  ensureMenuCache(*catalog_, cachePath_);
  const std::string cache = readBytes(cachePath_);
  EXPECT_EQ(cache, buildMenuPage(*catalog_, 0));

  writeStartPage(places_, indexPath_);
  const std::string page = readBytes(indexPath_);
  EXPECT_EQ(page, replaceAll(replaceAll(cache, "[[:app_dir:]]", places_.dataDir),
                             "[[:index_path:]]", indexPath_));
  EXPECT_NE(page.find("src=\"" + places_.dataDir + "c_smartmenus.js\""), std::string::npos);
  EXPECT_NE(page.find("href=\"" + indexPath_ + "?id=4\""), std::string::npos);

  // An existing cache is kept, whatever it holds; the page takes only the
  // entries of its menu.
  const std::string edited =
      "<script>x()</script><ul id=\"Menu1\"><li><a href=\"?id=5\">"
      "<span class=\"hidden\">Edited</span></a></li></ul>";
  writeFile(cachePath_, edited);
  ensureMenuCache(*catalog_, cachePath_);
  EXPECT_EQ(readBytes(cachePath_), edited);
  writeStartPage(places_, indexPath_);
  const std::string fromEdited = readBytes(indexPath_);
  EXPECT_EQ(countOf(fromEdited, "<li>"), 1);
  EXPECT_NE(fromEdited.find("href=\"" + indexPath_ + "?id=5\"><span class=\"hidden\">Edited<"),
            std::string::npos);
  EXPECT_EQ(fromEdited.find("x()"), std::string::npos);
}

// The page written for one entry of a group named name, its places resolved.
std::string pageWithOneEntry(const std::string& id, const std::string& name,
                             const std::string& dataLink, const std::string& indexLink) {
  std::string entries;
  MenuListWriter writer(entries);
  writer.enterGroup(id, name, false);
  writer.leaveGroup(false);
  return replaceAll(replaceAll(menuPageOf(entries), "[[:app_dir:]]", dataLink), "[[:index_path:]]",
                    indexLink);
}

TEST_F(StartPage, AMenuCacheOfAnOlderVersionIsReadAsWindows1256) {
  // "دعا" in windows-1256, as older versions wrote the cache (maybe edited since).
  // Its head named that code page; the page written from it is the program's,
  // in UTF-8.
  const std::string old =
      "<META CONTENT=\"text/html; Charset=Windows-1256\"><ul id=\"Menu1\"><li><a "
      "href=\"[[:index_path:]]?id=2\"><span class=\"hidden\">\xCF\xDA\xC7</span></a></li></ul>";
  writeFile(cachePath_, old);
  EXPECT_EQ(buildStartPage(places_, indexPath_),
            pageWithOneEntry("2", "دعا", places_.dataDir, indexPath_));
  ensureMenuCache(*catalog_, cachePath_);  // kept, not rebuilt
  EXPECT_EQ(readBytes(cachePath_), old);
}

// A cache written before pages carried their policy, or while they carried
// another, gets today's page around its entries: the policy once, first in
// the head.
TEST_F(StartPage, ACacheOfAnotherPolicyOrNoneGetsTodaysPage) {
  std::string old = buildMenuPage(*catalog_, 0);
  writeFile(cachePath_, old);
  const std::string today = buildStartPage(places_, indexPath_);
  old.replace(old.find(contentSecurityPolicyLine()), contentSecurityPolicyLine().size(),
              "\t<META HTTP-EQUIV=\"Content-Security-Policy\" CONTENT=\"script-src file:\">");
  writeFile(cachePath_, old);
  EXPECT_EQ(buildStartPage(places_, indexPath_), today);
  writeFile(cachePath_, replaceAll(old, contentSecurityPolicyLine(), ""));
  EXPECT_EQ(buildStartPage(places_, indexPath_), today);
  EXPECT_EQ(countOf(today, "Content-Security-Policy"), 1);
  EXPECT_NE(today.find(kContentSecurityPolicy), std::string::npos);
}

// The data folder and the page file go into links escaped, whatever their
// names hold (a backslash is part of a name here, and so are spaces, "#",
// "%" and Persian letters); backslashes of the cached names become slashes.
TEST_F(StartPage, PathsGoIntoLinksEscaped) {
  places_.dataDir = dir_.path().string() + "/w\\d #%ف/";
  std::filesystem::create_directories(places_.dataDir);
  places_.menuCacheFile = MenuCacheFile(places_.dataDir + "_M.html");
  writeFile(places_.menuCacheFile.path(),
            "<ul id=\"Menu1\"><li><a href=\"[[:index_path:]]?id=1\"><span>a\\b</span></a></li>"
            "</ul>");
  const std::string index = dir_.path().string() + "/a b#/mTemp.html";
  const std::string page = buildStartPage(places_, index);
  EXPECT_EQ(page, pageWithOneEntry("1", "a/b", dir_.path().string() + "/w%5Cd%20%23%25%D9%81/",
                                   dir_.path().string() + "/a%20b%23/mTemp.html"));
  EXPECT_NE(page.find("src=\"" + dir_.path().string() + "/w%5Cd%20%23%25%D9%81/c_config.js\""),
            std::string::npos);
}

TEST_F(StartPage, AFailedBuildLeavesNoCache) {
  auto loop = makeCatalog(dir_.path(), {{0, 0, "zero", 1, {}}}, {});
  EXPECT_THROW(ensureMenuCache(*loop, cachePath_), ReaderError);
  EXPECT_FALSE(std::filesystem::exists(cachePath_));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "app" / "data"));
}

TEST(HtmlText, EscapesEveryCharacterThatCouldEndTextOrAnAttribute) {
  EXPECT_EQ(escapeHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
  EXPECT_EQ(escapeHtml("plain متن"), "plain متن");
}

TEST(FileIo, WholeFileRoundTripAndFailures) {
  TempDir dir;
  const std::string file = (dir.path() / "f.bin").string();
  const std::string bytes("a\0b\r\n\xE1", 6);
  writeFile(file, bytes);
  writeFile(file, bytes);  // replaces, does not append
  EXPECT_EQ(readFile(file), bytes);

  EXPECT_THROW(readFile((dir.path() / "missing").string()), ReaderError);
  EXPECT_THROW(writeFile((dir.path() / "no" / "f").string(), "x"), ReaderError);
  EXPECT_FALSE(fileExists(dir.path().string()));
  EXPECT_TRUE(fileExists(file));
}

// The same bytes again leave the file as it is, the same file; other bytes
// make a new one, which a reader of the old one can tell by its identity.
TEST(FileIo, TheSameBytesAgainLeaveTheSameFile) {
  TempDir dir;
  const std::string file = (dir.path() / "page.html").string();
  const auto inode = [&] {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_ino;
  };
  EXPECT_TRUE(writeFileUnlessSame(file, "page one"));
  const ino_t first = inode();
  EXPECT_FALSE(writeFileUnlessSame(file, "page one"));
  EXPECT_EQ(inode(), first);
  EXPECT_TRUE(writeFileUnlessSame(file, "page two"));  // same size, other bytes
  EXPECT_NE(inode(), first);
  EXPECT_EQ(readFile(file), "page two");
}

// A link planted at the cache's name is not followed: its target stays as it
// was and the build fails, naming the link.
TEST_F(StartPage, ALinkAtTheCacheNameIsNotFollowed) {
  const std::string victim = (dir_.path() / "victim").string();
  writeBytes(victim, "victim");
  std::filesystem::create_symlink(victim, cachePath_);
  try {
    writeFile(cachePath_, "x");
    ADD_FAILURE() << "wrote through the link";
  } catch (const ReaderError& error) {
    EXPECT_NE(std::string(error.what()).find("symbolic link"), std::string::npos) << error.what();
  }
  EXPECT_EQ(readBytes(victim), "victim");
}

// Readers starting together on a folder without a menu cache all start: each
// writes the cache whole under a name of its own and renames it into place.
TEST_F(StartPage, ReadersMakingTheCacheTogetherAllSucceed) {
  const std::string expected = buildMenuPage(*catalog_, 0);
  for (int round = 0; round < 25; ++round) {
    std::filesystem::remove(cachePath_);
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        try {
          ensureMenuCache(*catalog_, cachePath_);
          ::_exit(0);
        } catch (...) {
          ::_exit(1);
        }
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    ASSERT_EQ(readBytes(cachePath_), expected);
  }
}

// Only a regular file is read or replaced: at a link, a FIFO or a folder the
// call fails at once with the name and the reason, and a link's target is
// left alone. No temporary file stays behind.
TEST(FileIo, LinksFifosAndFoldersAreRefusedWithoutWaiting) {
  TempDir dir;
  const std::string victim = dir.file("victim");
  writeBytes(victim, "victim");
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> plant;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"link", [&](const std::string& p) { std::filesystem::create_symlink(victim, p); },
       "it is a symbolic link, which is not followed"},
      {"dangling link",
       [&](const std::string& p) { std::filesystem::create_symlink(dir.file("nowhere"), p); },
       "it is a symbolic link, which is not followed"},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "it is a FIFO, not a regular file"},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
       "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string("mTemp-") + c.name + ".html");
    c.plant(path);
    const std::string wrote = messageInChild([&] { writeFile(path, "page"); }, 2000ms);
    EXPECT_EQ(wrote, "Cannot write file " + path + ": " + c.reason);
    const std::string loaded = messageInChild([&] { readFile(path); }, 2000ms);
    EXPECT_NE(loaded.find(path + ": " + c.reason), std::string::npos) << loaded;
    EXPECT_EQ(readBytes(victim), "victim");
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, cases.size() + 1);
}

// A writer killed part-way leaves its temporary file: the next write of the
// same file removes it, but not one another writer still holds, nor anything
// else beside it.
TEST(FileIo, TemporariesOfKilledWritersGoAtTheNextWrite) {
  TempDir dir;
  const std::string file = dir.file("_M.html");
  const std::string killed = file + ".0000beef.tmp";
  const std::string others[] = {file + ".backup.tmp", dir.file("other.html.0000beef.tmp"),
                                file + ".0000beef.tmp.orig"};
  for (const std::string& path : others) writeBytes(path, "x");
  writeBytes(killed, "cut");
  const LockedFile writing = LockedFile::createUnique(file + ".", ".tmp", 0600, "test");

  writeFile(file, "menu");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().string());
  }
  std::set<std::string> expected(std::begin(others), std::end(others));
  expected.insert({file, writing.path()});
  EXPECT_EQ(names, expected);
}

// A file is as open as its folder: private in a private folder (the page
// file's), readable by all in an open one (the data folder's).
TEST(FileIo, NewFilesTakeTheFoldersPrivacy) {
  TempDir dir;
  const mode_t oldMask = ::umask(022);
  std::filesystem::create_directory(dir.path() / "private");
  std::filesystem::create_directory(dir.path() / "open");
  ::chmod((dir.path() / "private").c_str(), 0700);
  ::chmod((dir.path() / "open").c_str(), 0755);
  for (const auto& [folder, mode] : {std::pair{"private", 0600}, std::pair{"open", 0644}}) {
    const std::string file = (dir.path() / folder / "f.html").string();
    writeFile(file, "x");
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(mode)) << folder;
  }
  ::umask(oldMask);
}

}  // namespace
}  // namespace zelvaran::testing
