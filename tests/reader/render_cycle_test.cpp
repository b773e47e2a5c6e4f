/*
 * Checks when a loaded page is rendered, what each render adds to the history, and how a failed
 * render or a search shows up. Each test builds a new rig from the same two groups and drives the
 * reader through it. Page completions start a timer, and onRenderTimer() does the render when it
 * fires, so state read before the clock has advanced is still the old state. Searches are the
 * exception: their content is read straight after runSearch().
 */
#include <gtest/gtest.h>

#include "text/reader_error.h"
#include "tests/reader/reader_fixture.h"

namespace zelvaran {
namespace {

using fixture::Group;
using fixture::Prayer;
using fixture::ReaderRig;

// The second field is the parent group, 0 at the top level, so 12 is a child of 7. The last field
// is the sort order.
std::vector<Group> smallTree() { return {{7, 0, "آغاز", 1}, {12, 7, "فرزند", 1}}; }
std::vector<Prayer> smallPrayers() {
  return {{7001, 7, "متن يک", "ترجمه يک", 1}, {12001, 12, "متن دو", "ترجمه دو", 1}};
}

TEST(RenderCycle, TwoCompletionsGiveOneRenderOneSecondAfterTheFirst) {
  ReaderRig rig(smallTree(), smallPrayers());
  // Called on the reader itself, so the render is still pending and the test can step the clock
  // towards it.
  rig.reader.activate();  // navigates: the first completion, at t = 0
  auto fire = [&] { rig.reader.onRenderTimer(); };
  EXPECT_EQ(rig.timer.advance(300, fire), 0);
  rig.reader.onPageLoaded();  // the second, at t = 300
  // 300 + 699 = 999 ms. The second completion must not restart the wait, or the render would come
  // at 1300.
  EXPECT_EQ(rig.timer.advance(699, fire), 0);
  EXPECT_TRUE(rig.state().history.empty());
  EXPECT_EQ(rig.timer.advance(1, fire), 1);  // t = 1000
  EXPECT_EQ(rig.state().history.size(), 1u);
  EXPECT_FALSE(rig.timer.isActive());
  EXPECT_EQ(rig.timer.advance(5000, fire), 0);
  EXPECT_EQ(rig.state().currentId, 7);  // the start address names no group
  EXPECT_NE(rig.content().find("متن يک"), std::string::npos);
}

TEST(RenderCycle, HistoryRecordsEveryRenderAndStepsBackAndForth) {
  ReaderRig rig(smallTree(), smallPrayers());
  rig.activate();
  const std::string a = rig.view.currentAddress();
  rig.open(rig.link("?id=12"));
  const std::string b = rig.view.currentAddress();
  EXPECT_EQ(rig.state().history, (std::vector<std::string>{a, b}));
  EXPECT_EQ(rig.state().historyIndex, 1);
  EXPECT_TRUE(rig.reader.canGoBack());
  EXPECT_FALSE(rig.reader.canGoForward());

  rig.reader.goBack();
  rig.settle();
  // Stepping back is a render too, so a is appended again, while the index moves from 1 to 0 and
  // not to the new end.
  EXPECT_EQ(rig.state().history, (std::vector<std::string>{a, b, a}));
  EXPECT_EQ(rig.state().historyIndex, 0);
  EXPECT_EQ(rig.state().currentId, 7);
  EXPECT_FALSE(rig.reader.canGoBack());
  EXPECT_TRUE(rig.reader.canGoForward());

  rig.reader.goBack();  // already at the first entry: nothing happens
  EXPECT_FALSE(rig.timer.isActive());
  EXPECT_EQ(rig.state().historyIndex, 0);

  rig.reader.goForward();
  rig.settle();
  EXPECT_EQ(rig.view.currentAddress(), b);
  EXPECT_EQ(rig.state().history, (std::vector<std::string>{a, b, a, b}));
  EXPECT_EQ(rig.state().historyIndex, 1);
  EXPECT_EQ(rig.state().currentId, 12);
  EXPECT_FALSE(rig.state().historyStepping);

  // At the last entry forward does nothing; a new page is appended as usual.
  rig.open(rig.link("?id=12"));
  // The open appended a fifth entry and moved the index from 1 to 4, with nothing cut off after
  // the old position.
  EXPECT_FALSE(rig.reader.canGoForward());
  rig.reader.goForward();
  EXPECT_EQ(rig.state().historyIndex, 4);
  EXPECT_FALSE(rig.timer.isActive());
}

TEST(RenderCycle, AnIdThatIsNoNumberFailsBeforeAnythingIsRecorded) {
  ReaderRig rig(smallTree(), smallPrayers());
  rig.activate();
  const std::string before = rig.content();
  rig.view.navigate(rig.link("?id"));  // reads as "id"
  EXPECT_THROW(rig.timer.advance(1000, [&] { rig.reader.onRenderTimer(); }), ReaderError);
  // The timer must be idle even though its callback threw, or the same bad address would be tried
  // again.
  EXPECT_FALSE(rig.timer.isActive());
  EXPECT_EQ(rig.state().history.size(), 1u);
}

TEST(RenderCycle, CreditLinesFollowOnlyTheExactWord) {
  const struct {
    const char* text;
    bool credits;
  } cases[] = {{"zelko_parun", true}, {" zelko_parun", false}, {"Zelko_parun", false}};
  for (const auto& c : cases) {
    ReaderRig rig(smallTree(), smallPrayers());
    rig.activate();
    rig.setSearch(c.text, -1);
    rig.reader.runSearch();
    const std::string content = rig.content();
    EXPECT_NE(content.find("<td align=\"right\" width=\"100%\" > جستجوي عبارت"), std::string::npos)
        << c.text;
    EXPECT_EQ(content.find("mailto:") != std::string::npos, c.credits) << c.text;
    if (c.credits) {
      // If the marker is absent, rfind() gives npos and substr() throws, which also fails the
      // test.
      const std::string tail = content.substr(content.rfind("</table><br><br>"));
      // The marker is 16 characters long, so the credits must start directly after it.
      EXPECT_EQ(tail.find("<br><center><font class=\"h4\">", 16), 16u);
      size_t lines = 0;
      // The ++at steps past the start of the last match; without it find() would return the same
      // position forever.
      for (size_t at = 0; (at = tail.find("</font></center>", at)) != std::string::npos; ++at)
        ++lines;
      EXPECT_EQ(lines, 3u);
    }
  }
}

}  // namespace
}  // namespace zelvaran
