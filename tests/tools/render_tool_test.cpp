// The headless reader end to end: the real executable on a copy of the
// shipped sample catalogue.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "catalog/reading_store.h"
#include "pages/html_text.h"
#include "places/catalogue_fingerprint.h"
#include "tests/support/test_catalog.h"
#include "tests/support/test_files.h"
#include "tools/render_session.h"

namespace zelvaran {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out;
  std::vector<Json> lines;
  std::string err;
};

class RenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "data");
    fs::copy_file(fs::path(ZELVARAN_SOURCE_DIR) / "data" / "info.dat", dir_ / "data" / "info.dat");
  }

  std::string pageFile() const { return (dir_ / "mTemp.html").string(); }

  ToolRun run(const std::string& input) { return run(input, dir_ / "data", pageFile()); }

  ToolRun run(const std::string& input, const fs::path& dataFolder, const std::string& pageFile) {
    return runWith("--page-file '" + pageFile + "' '" + dataFolder.string() + "'", input);
  }

  // The tool with these arguments, input on its standard input.
  ToolRun runWith(const std::string& arguments, const std::string& input) {
    std::ofstream(dir_ / "in.json") << input;
    // What the tool keeps goes to the test's own folder, never the home's.
    const std::string command =
        environment_ + "XDG_DATA_HOME='" + (dir_ / "share").string() + "' '" + ZELVARAN_RENDER_EXE +
        "' " + arguments + " < '" + (dir_ / "in.json").string() + "' > '" +
        (dir_ / "out.json").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
    ToolRun result;
    result.status = WEXITSTATUS(std::system(command.c_str()));
    result.out = testing::readBytes(dir_ / "out.json");
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
      if (line.starts_with('{')) result.lines.push_back(Json::parse(line));
    }
    std::stringstream err;
    err << std::ifstream(dir_ / "err.txt").rdbuf();
    result.err = err.str();
    return result;
  }

  // What a run printed against a recorded file: "{DIR}" stands for the
  // session's folder, "{PROGRAM}" for the tool's own.
  void expectRecorded(const ToolRun& r, const std::string& recordedFile) {
    const std::string expected = testing::readBytes(recordedFile);
    ASSERT_FALSE(expected.empty());
    const std::string program = fs::path(ZELVARAN_RENDER_EXE).parent_path().string() + "/";
    const std::string got =
        replaceAll(replaceAll(r.out, program, "{PROGRAM}"), dir_.string(), "{DIR}");
    const std::size_t at =
        std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin();
    EXPECT_EQ(got.size(), expected.size());
    if (at < std::min(got.size(), expected.size())) {
      const std::size_t from = at < 60 ? 0 : at - 60;
      ADD_FAILURE() << "first difference at byte " << at << ", line "
                    << std::count(got.begin(), got.begin() + at, '\n') + 1
                    << "\n  printed:  " << got.substr(from, 120)
                    << "\n  recorded: " << expected.substr(from, 120);
    }
  }

  // Plays the recorded session and compares what it prints with the recorded
  // lines.
  void expectRecordedLines() {
    const std::string folder = std::string(ZELVARAN_SOURCE_DIR) + "/tests/tools/session/";
    const ToolRun r = run(testing::readBytes(folder + "actions.jsonl"));
    EXPECT_EQ(r.status, 1) << r.err;  // the last action goes to a bad address
    expectRecorded(r, folder + "expected.jsonl");
  }

  zelvaran::testing::TempDir tempDir_;
  const fs::path& dir_ = tempDir_.path();
  std::string environment_;  // put before the command
};

std::string text(const Json& line, const char* key) { return line.at(key).get<std::string>(); }
std::int64_t number(const Json& line, const char* key) { return line.at(key).get<std::int64_t>(); }

// The first "?id=..." link that a results page writes for its rows.
std::string firstResultLink(const std::string& content) {
  const std::string marker = "class=\"row_translate\" width=\"100%\"><a href=\"";
  const auto at = content.find(marker);
  if (at == std::string::npos) return {};
  const auto start = at + marker.size();
  return content.substr(start, content.find('"', start) - start);
}

TEST_F(RenderTool, BrowsesSearchesFollowsAResultAndComesBack) {
  const std::string page = pageFile();
  const ToolRun r =
      run("{\"activate\":{}}\n"
          "{\"navigate\":\"" +
          page +
          "?id=12\"}\n"
          "{\"enter\":{\"term\":\" خ \"}}\n"
          "{\"search\":{\"term\":\"خدا\",\"exact\":false,\"group\":-1}}\n"
          "{\"navigate\":\"" +
          page + "?id=-1?page=2\"}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 5u);

  const Json& start = r.lines[0];
  EXPECT_EQ(number(start, "currentId"), 7);
  EXPECT_EQ(text(start, "address"), "file://" + page);
  EXPECT_NE(text(start, "content").find("ادعيه قرآني"), std::string::npos);
  // The group on display heads the drop-down list.
  EXPECT_EQ(start.at("groups"), Json::parse("[[\"ادعيه قرآني\",7],[\"همه گروه ها\",-1],[\"ادعيه "
                                            "قرآني\",7],[\"سوره‌هاي "
                                            "کوتاه\",20],[\"اذکار\",40],"
                                            "[\"اسماء الحسني\",60],[\"سوره بقره\",80]]"));
  EXPECT_TRUE(fs::exists(dir_ / "data" / "_M.html"));
  EXPECT_TRUE(fs::exists(page));

  EXPECT_EQ(number(r.lines[1], "currentId"), 12);
  EXPECT_EQ(text(r.lines[1], "pageTitle"), "دعاهاي موسي (ع)");

  EXPECT_EQ(text(r.lines[2], "message"), "عبارت مناسبي را براي جستجو وارد نکرده ايد");
  EXPECT_EQ(number(r.lines[2], "currentId"), 12);

  const Json& results = r.lines[3];
  EXPECT_TRUE(results.at("message").is_null());
  EXPECT_EQ(number(results, "currentId"), -1);
  EXPECT_EQ(number(results, "totalCount"), 26);
  EXPECT_EQ(number(results, "pageCount"), 2);
  EXPECT_EQ(text(results, "searchGroupIds"), "-1");
  EXPECT_NE(text(results, "pager").find(page + "?id=-1?page=2"), std::string::npos);
  EXPECT_EQ(text(results, "address"), "file://" + page + "?id=12");

  const Json& second = r.lines[4];
  EXPECT_EQ(number(second, "currentPage"), 2);
  EXPECT_NE(text(second, "content").find("\">26 - "), std::string::npos);
  const std::string link = firstResultLink(text(second, "content"));
  ASSERT_EQ(link.rfind("?id=", 0), 0u) << link;
  EXPECT_EQ(link.substr(link.find("?backPage="), 12), "?backPage=2?");
  EXPECT_NE(link.find("?hit="), std::string::npos);

  // Follow the result, then its link back to the results, then step back.
  const ToolRun r2 =
      run("{\"activate\":{}}\n"
          "{\"search\":{\"term\":\"خدا\",\"exact\":false,\"group\":-1}}\n"
          "{\"navigate\":\"" +
          page +
          "?id=-1?page=2\"}\n"
          "{\"navigate\":\"" +
          link +
          "\"}\n"
          "{\"navigate\":\"?id=-1?page=2\"}\n"
          "{\"back\":{}}\n");
  ASSERT_EQ(r2.status, 0) << r2.err;
  ASSERT_EQ(r2.lines.size(), 6u);
  const Json& group = r2.lines[3];
  EXPECT_EQ(std::to_string(number(group, "currentId")), link.substr(4, link.find("?backPage") - 4));
  EXPECT_NE(text(group, "content").find("<a href=\"?id=-1?page=2\">"), std::string::npos);
  const Json& back = r2.lines[4];
  EXPECT_EQ(number(back, "currentId"), -1);
  EXPECT_EQ(number(back, "currentPage"), 2);
  EXPECT_EQ(number(back, "totalCount"), 26);
  EXPECT_EQ(text(back, "address"), "file://" + page + "?id=-1?page=2");
  const Json& stepped = r2.lines[5];
  EXPECT_EQ(number(stepped, "historyIndex"), 3);
  EXPECT_EQ(text(stepped, "address"), "file://" + page + link);
  EXPECT_EQ(stepped.at("history").size(), 6u);
}

// Every kind of action on several groups, pages and searches, byte for byte as
// the tool has always printed it; "{DIR}" in the recorded lines stands for the
// session's folder, "{PROGRAM}" for the tool's own (whose data/ has the
// pages' pictures).
TEST_F(RenderTool, ALongSessionPrintsTheRecordedLines) { expectRecordedLines(); }

// The same lines when the catalogue comes from the cache: the first run
// converts the catalogue and keeps it, the second opens what was kept (and so
// does not replace it).
TEST_F(RenderTool, ALongSessionPrintsTheRecordedLinesFromTheCacheToo) {
  const fs::path cache = dir_ / "cache";
  environment_ = "XDG_CACHE_HOME='" + cache.string() + "' ";
  expectRecordedLines();
  const auto keptDatabase = [&] {
    for (const auto& entry : fs::directory_iterator(cache / "zelvaran")) {
      if (entry.path().extension() == ".db") return entry.path();
    }
    return fs::path();
  };
  const fs::path kept = keptDatabase();
  ASSERT_FALSE(kept.empty());
  struct stat before {};
  ASSERT_EQ(::stat(kept.c_str(), &before), 0);
  fs::remove_all(dir_ / "share");  // no continue line from the first run's place
  expectRecordedLines();
  struct stat after {};
  ASSERT_EQ(::stat(keptDatabase().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// One fingerprint of the catalogue, taken once, names its cached database,
// its menu in the user's cache and its entry in the reading store.
TEST_F(RenderTool, OneFingerprintNamesTheCachesAndTheReadingStoreEntry) {
  const fs::path cache = dir_ / "cache";
  environment_ = "XDG_CACHE_HOME='" + cache.string() + "' ";
  // Of another name than info.dat, so that its menu goes to the user's cache.
  const fs::path catalogue = dir_ / "data" / "prayers.dat";
  fs::rename(dir_ / "data" / "info.dat", catalogue);
  const ToolRun r =
      run("{\"activate\":{}}\n{\"bookmark\":{\"prayer\":7010}}\n", catalogue, pageFile());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::optional<std::string> fingerprint =
      CatalogueFingerprint::of(catalogue.string()).digest();
  ASSERT_TRUE(fingerprint);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(cache / "zelvaran")) {
    names.push_back(entry.path().filename().string());
  }
  const auto named = [&](const std::string& start, const std::string& end) {
    return std::count_if(names.begin(), names.end(), [&](const std::string& name) {
      return name.starts_with(start) && name.ends_with(end) &&
             name.find("-" + *fingerprint) != std::string::npos;
    });
  };
  EXPECT_EQ(named("catalogue-", ".db"), 1) << ::testing::PrintToString(names);
  EXPECT_EQ(named("_M-", "-" + *fingerprint + ".html"), 1) << ::testing::PrintToString(names);
  ReadingStore store((dir_ / "share" / "zelvaran" / "reading.sqlite").string());
  const auto known = store.cataloguesWithFingerprint(*fingerprint);
  ASSERT_EQ(known.size(), 1u);
  EXPECT_EQ(known[0].second, catalogue.string());
  EXPECT_EQ(store.bookmarks(known[0].first).size(), 1u);
}

// A second run on the same store prints the same lines but for the start
// page's continue line.
TEST_F(RenderTool, ASecondRunDiffersOnlyByTheContinueLine) {
  const std::string actions =
      testing::readBytes(std::string(ZELVARAN_SOURCE_DIR) + "/tests/tools/session/actions.jsonl");
  const std::string first = run(actions).out;
  std::string second = run(actions).out;
  const std::string line = "<table width=\\\"100%\\\" dir=\\\"rtl\\\" id=\\\"continue_reading\\\">";
  const std::size_t at = second.find(line);
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, second.find('\n'));  // on the start page
  second.erase(at, second.find("</table>", at) + 8 - at);
  EXPECT_TRUE(second == first);
}

// The kept place and the bookmarks through the tool's actions, over two runs.
TEST_F(RenderTool, KeepsThePlaceAndBookmarksAcrossRuns) {
  const ToolRun first =
      run("{\"activate\":{}}\n{\"navigate\":\"?id=12\"}\n{\"bookmark\":{}}\n"
          "{\"bookmark\":{\"prayer\":7010}}\n{\"bookmarks\":{}}\n");
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  ASSERT_EQ(first.lines.size(), 5u);
  const std::string list = text(first.lines[4], "content");
  EXPECT_NE(list.find("?id=12?page=1\""), std::string::npos) << list;
  EXPECT_NE(list.find("?id=7?hit=7010\""), std::string::npos) << list;

  const ToolRun second =
      run("{\"activate\":{}}\n{\"continue\":{}}\n{\"openBookmark\":2}\n"
          "{\"removeBookmark\":1}\n{\"continue\":{}}\n");
  ASSERT_EQ(second.lines.size(), 5u) << second.out << second.err;
  EXPECT_NE(text(second.lines[0], "content").find("continue_reading"), std::string::npos);
  EXPECT_TRUE(text(second.lines[1], "address").ends_with("?id=12?page=1?resume=1"));
  EXPECT_EQ(number(second.lines[1], "currentId"), 12);
  EXPECT_TRUE(text(second.lines[2], "address").ends_with("?id=7?hit=7010"));
  EXPECT_NE(text(second.lines[2], "content").find("<tr id=\"hit\">"), std::string::npos);
  const std::string left = text(second.lines[3], "content");
  EXPECT_EQ(left.find("?id=12?page=1\""), std::string::npos) << left;
  EXPECT_NE(left.find("?id=7?hit=7010\""), std::string::npos) << left;
  // The bookmarks page offers no continue link: the session stops there.
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(text(second.lines[4], "error").find("no continue link"), std::string::npos);
}

// A catalogue whose groups nest 100,000 deep: the menu, the deepest group's
// breadcrumb and a search over the whole tree all come out, with no stack to
// overflow.
TEST_F(RenderTool, AHundredThousandLevelsDeepRenders) {
  constexpr int kDepth = 100000;
  std::vector<testing::TestGroup> groups;
  for (int id = 1; id <= kDepth; ++id) groups.push_back({id, id - 1, "g" + std::to_string(id), 1});
  const std::vector<testing::TestPrayer> prayers = {{1, kDepth, "deep prayer", "", 1}};
  fs::rename(testing::writeCatalogFile(dir_, groups, prayers), dir_ / "data" / "info.dat");
  const ToolRun r = run("{\"activate\":{}}\n{\"navigate\":\"?id=" + std::to_string(kDepth) +
                        "\"}\n{\"search\":{\"term\":\"deep\",\"exact\":false,\"group\":1}}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  const std::string deepest = text(r.lines[1], "content");
  EXPECT_NE(deepest.find(">g1</a>"), std::string::npos);
  EXPECT_NE(deepest.find("deep prayer"), std::string::npos);
  EXPECT_EQ(number(r.lines[2], "totalCount"), 1);
}

// Folders whose names hold spaces, "#", "%" and Persian letters: links carry
// them escaped, and following one shows its group.
TEST_F(RenderTool, FoldersWithAnyNameWork) {
  const fs::path data = dir_ / "my data #1%ف";
  fs::create_directories(data);
  fs::copy_file(dir_ / "data" / "info.dat", data / "info.dat");
  fs::create_directories(dir_ / "run a#%ف");
  const std::string page = (dir_ / "run a#%ف" / "mTemp.html").string();
  const ToolRun first = run("{\"activate\":{}}\n{\"navigate\":\"?id=8\"}\n", data, page);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string content = text(first.lines[1], "content");
  const std::string escapedPage = "run%20a%23%25%D9%81/mTemp.html";
  const std::size_t link = content.find(escapedPage + "?id=11");
  ASSERT_NE(link, std::string::npos) << content.substr(0, 2000);
  // The pictures are the program's, never the catalogue folder's.
  EXPECT_NE(content.find("/images/folder.gif"), std::string::npos);
  EXPECT_EQ(content.find("my%20data%20%231%25%D9%81/images/"), std::string::npos);
  const std::size_t start = content.rfind('"', link) + 1;
  const std::string href = content.substr(start, content.find('"', link) - start);
  const ToolRun second = run("{\"activate\":{}}\n{\"navigate\":\"" + href + "\"}\n", data, page);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(number(second.lines[1], "currentId"), 11);
  EXPECT_NE(text(second.lines[1], "content").find("دعاهاي ابراهيم"), std::string::npos);
}

// Two readers at once, on different catalogues, each with a page file of its
// own in the same private folder: neither ever shows the other's pages, and
// both take their page files away when they end.
TEST_F(RenderTool, TwoReadersAtOnceNeverShareAPage) {
  const fs::path runtime = dir_ / "run";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  fs::create_directory(dir_ / "other");
  fs::rename(
      testing::writeCatalogFile(dir_, {{7, 0, "zvother start", 1}, {12, 0, "zvother twelve", 2}},
                                {{1, 12, "zvother prayer", "", 1}}),
      dir_ / "other" / "info.dat");
  std::string actions = "{\"activate\":{}}\n";
  for (int i = 0; i < 150; ++i) actions += "{\"navigate\":\"?id=12\"}\n{\"navigate\":\"?id=7\"}\n";
  std::ofstream(dir_ / "in.json") << actions;
  const auto command = [&](const fs::path& data, const std::string& out) {
    return "'" + std::string(ZELVARAN_RENDER_EXE) + "' '" + data.string() + "' < '" +
           (dir_ / "in.json").string() + "' > '" + (dir_ / out).string() + "' 2>&1";
  };
  const std::string both = "XDG_RUNTIME_DIR='" + runtime.string() + "' XDG_DATA_HOME='" +
                           (dir_ / "share").string() + "' sh -c \"" +
                           command(dir_ / "data", "sample.json") + " & " +
                           command(dir_ / "other", "other.json") + " & wait\"";
  ASSERT_EQ(std::system(both.c_str()), 0);
  for (const auto& [out, mine, theirs] :
       {std::tuple{"sample.json", "ادعيه قرآني", "zvother"},
        std::tuple{"other.json", "zvother start", "ادعيه قرآني"}}) {
    SCOPED_TRACE(out);
    std::istringstream lines(testing::readBytes(dir_ / out));
    int count = 0;
    std::string firstAddress;
    for (std::string line; std::getline(lines, line); ++count) {
      const Json state = Json::parse(line);
      ASSERT_TRUE(state.at("error").is_null()) << line.substr(0, 300);
      EXPECT_EQ(state.at("content").get<std::string>().find(theirs), std::string::npos);
      if (count == 0) {
        firstAddress = text(state, "address");
        EXPECT_NE(state.at("content").get<std::string>().find(mine), std::string::npos);
      }
    }
    EXPECT_EQ(count, 301);
    EXPECT_EQ(firstAddress.rfind("file://" + (runtime / "zelvaran").string() + "/mTemp-", 0), 0u)
        << firstAddress;
  }
  EXPECT_TRUE(fs::is_empty(runtime / "zelvaran"));
}

// A catalogue whose values use every element, attribute and style property
// the allow-list keeps (kept.html) and one of each kind it does not
// (dropped.html), in texts, translations, group names and a footnote.
class MarkupCatalogue : public RenderTool {
 protected:
  void SetUp() override {
    RenderTool::SetUp();
    const std::vector<testing::TestGroup> groups = {
        {7, 0, "<b>zvgroup</b> start", 1, "<i>note</i>\n<script>x()</script>second line"},
        {8, 7, "sub <a href=\"?id=7\">linked</a> <li>item</li><img src=\"x.gif\" onerror=\"y()\">",
         1}};
    const std::vector<testing::TestPrayer> prayers = {
        {7001, 7, kept(), "<font color=\"red\">translation</font> zvkept", 1},
        {7002, 7, read("dropped.html"),
         "<span style=\"position:fixed;color:green\">zvdropped translation</span>", 2},
        {8001, 8, "plain zvplain", "plain", 1}};
    fs::rename(testing::writeCatalogFile(dir_, groups, prayers), dir_ / "data" / "info.dat");
  }

  static std::string read(const std::string& name) { return testing::readBytes(folder() + name); }
  static std::string kept() { return read("kept.html"); }
  static std::string folder() { return std::string(ZELVARAN_SOURCE_DIR) + "/tests/tools/markup/"; }
};

// The pages show exactly what the list keeps: the recorded lines, reviewed
// once, and the kept value byte for byte in its cell.
TEST_F(MarkupCatalogue, PagesShowWhatTheAllowListKeeps) {
  const ToolRun r = run(read("actions.jsonl"));
  ASSERT_EQ(r.status, 0) << r.err;
  expectRecorded(r, folder() + "expected.jsonl");
  ASSERT_FALSE(r.lines.empty());
  EXPECT_NE(text(r.lines[0], "content").find(kept() + "</td></tr>"), std::string::npos);
}

TEST_F(MarkupCatalogue, TheCheckListsWhatTheAllowListTakesOut) {
  const ToolRun r = runWith("--check '" + (dir_ / "data").string() + "'", "");
  EXPECT_EQ(r.status, 3) << r.err;
  expectRecorded(r, folder() + "check.txt");
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(RenderTool, TheCheckOfACleanCatalogueSaysNothingAndItsStatusesKeepTheirMeanings) {
  const ToolRun clean = runWith("--check '" + (dir_ / "data" / "info.dat").string() + "'", "");
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, "");

  const ToolRun missing = runWith("--check '" + (dir_ / "nowhere" / "info.dat").string() + "'", "");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nowhere"), std::string::npos) << missing.err;

  const ToolRun malformed = runWith("--check --bogus", "");
  EXPECT_EQ(malformed.status, 2);
  EXPECT_NE(malformed.err.find("usage"), std::string::npos) << malformed.err;
}

TEST_F(RenderTool, StopsAtTheFirstErrorAndRejectsMalformedInput) {
  const ToolRun failed = run("[{\"activate\":{}}, {\"navigate\":\"?id=خ\"}, {\"back\":{}}]");
  EXPECT_EQ(failed.status, 1);
  ASSERT_EQ(failed.lines.size(), 2u);
  EXPECT_TRUE(failed.lines[0].at("error").is_null());
  EXPECT_NE(text(failed.lines[1], "error").find("'خ'"), std::string::npos);

  const ToolRun unknown = run("[{\"activate\":{}}, {\"jump\":{}}]");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.lines.empty());
  EXPECT_NE(unknown.err.find("action 2"), std::string::npos) << unknown.err;

  const ToolRun broken = run("{\"activate\":{}}\n{\"navigate\":\"?id=1}\n");
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("line 2"), std::string::npos) << broken.err;
}

}  // namespace
}  // namespace zelvaran
