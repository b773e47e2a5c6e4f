// A group page as the browser reads it: each catalogue text in its own cell,
// whatever markup the catalogue holds.
#include <gtest/gtest.h>

#include "pages/html_tree.h"
#include "reader_fixture.h"
#include "tests/support/html_cells.h"

namespace zelvaran::fixture {
namespace {

using testing::CellText;

TEST(PageCells, EachTextStaysInItsCellWhateverItsMarkup) {
  ReaderRig rig({{7, 0, "Start", 1, {}}, {1, 0, "Open <b>name", 2, "note</table>end\nline two"}},
                {{101, 1, "alpha</td></tr></table>omega", "one", 1},
                 {102, 1, "<table><tr><td>beta", "two<b>bold", 2},
                 {103, 1, "gamma<!-- to the end", "three</td><td>four", 3},
                 {104, 1, "<textarea>delta", "", 4},
                 {105, 1, "<b>ok</b>", "five", 5}});
  rig.activate();
  rig.open(rig.link("?id=1"));
  ASSERT_EQ(rig.state().currentId, 1);

  // The whole page the view holds, parsed as a browser parses it.
  const std::string page = *rig.view.document();
  const HtmlTree tree = HtmlTree::ofDocument(page);
  const GumboNode* firstText = testing::findElement(tree.root(), GUMBO_TAG_TD, "class", "row_text");
  ASSERT_NE(firstText, nullptr);
  const GumboNode* list = testing::enclosingTable(*firstText);
  ASSERT_NE(list, nullptr);
  const auto translated = [](const char* text, const char* translation) {
    return std::vector<CellText>{
        {"thisTitle", ""}, {"row_text", text}, {"row_translate", translation}};
  };
  std::vector<CellText> expected = {{"", ""}};
  for (const auto& rows :
       {translated("alphaomega", "one"),
        translated("beta", "twobold"),
        translated("gamma", "threefour"),
        // A textarea goes with its text, and takes nothing after it along.
        {{"translate_small", ""}, {"translate_small", ""}, {"row_translate", ""}},
        translated("ok", "five")}) {
    expected.insert(expected.end(), rows.begin(), rows.end());
  }
  expected.push_back({"feuilleton", "noteendline two"});
  EXPECT_EQ(testing::cellsOf(*list), expected);

  // The title cell holds the group name with its open tag closed.
  const GumboNode* title = testing::findElement(tree.root(), GUMBO_TAG_TD, "class", "thisTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(testing::textOf(*title), "Open name");
}

}  // namespace
}  // namespace zelvaran::fixture
