#include "pages/html_fragment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/html_text.h"
#include "pages/html_tree.h"
#include "pages/page_template.h"
#include "tests/catalog/sample_json.h"

namespace zelvaran::testing {
namespace {

// Balanced text, as catalogues write it: it must come out byte for byte.
const std::vector<std::string> kBalanced = {
    "",
    "plain text",
    "\r\nlines\r\nof text\r\n",
    "line<br>line<BR>line",
    "a < b, 1<2 & 3>2, &nbsp;&amp;&#1604; AT&T",
    "<font color=\"red\" face=Tahoma>x</FONT >",
    "<table dir=rtl><tbody><tr><td>a</td><th>b</th></tr></tbody></table>",
    "<b>bold<i>both</i></b><img src='x.gif'><hr/><br/>",
    "<p>one</p><ul><li>two</li></ul><!-- note --><!----><!--><!---><!-- x --!>",
    "<pre>\nkept</pre><textarea>\r\n<b>raw</b></textarea><style>td{}</style>",
    "<svg><path d=\"M0\"/><g></g><![CDATA[x]]></svg><math><mi>x</mi></math>",
    "<div/>self-closing is ignored here</div><custom-tag>x</custom-tag>",
    "<form action=\"x\"><input type=submit><b>x</b></form>",
    "<script>var s = '</td>';</script><title>a</title><xmp><td></xmp>",
};

// Text that breaks out, or swallows what follows, and what it becomes.
struct Repair {
  const char* text;
  const char* balanced;
};
const std::vector<Repair> kRepairs = {
    {"prayer</td></tr></table>rest", "prayerrest"},
    {"</td><td>next cell", "next cell"},
    {"<tr><td>row", "row"},
    {"<b>open", "<b>open</b>"},
    {"<table><tr><td>cell", "<table><tbody><tr><td>cell</td></tr></tbody></table>"},
    {"<table>text</table>", "text<table></table>"},
    {"<b><p>crossed</b></p>", "<b></b><p><b>crossed</b></p>"},
    {"<h1>head</h2>", "<h1>head</h1>"},
    {"</p>x</br>", "<p></p>x<br>"},
    {"text<!-- open comment", "text"},
    {"a<?x", "a"},
    {"a</><!-- <b> -->", "a"},
    {"<!--!>", ""},
    // This parser moves the text that ends a form out after it; in the cell.
    {"<form>x</form>", "<form></form>x"},
    {"<!---!>", ""},
    {"a<!DOCTYPE html><body class=x>b", "ab"},
    {"<script>runs to the end", "<script>runs to the end</script>"},
    {"<textarea>\nsecond line", "<textarea>\nsecond line</textarea>"},
    {"<title><td>", "<title><td></title>"},
    {"<plaintext></td>never ends", "&lt;/td&gt;never ends"},
    {"<noscript><p title=\"</noscript><table>\">x</p></noscript>after", "after"},
    {"<svg><path/>", "<svg><path/></svg>"},
    {"<ul> </td> <li>a</ul>", "<ul>  <li>a</li></ul>"},
    // A cell's content keeps an HTML tag inside SVG; the page's parse lets it
    // out, and the "<td>" after it with it: shown as text.
    {"<svg><g><div>x</div><td>y</td></g></svg>",
     "&lt;svg&gt;&lt;g&gt;&lt;div&gt;x&lt;/div&gt;&lt;td&gt;y&lt;/td&gt;&lt;/g&gt;&lt;/svg&gt;"},
};

TEST(HtmlFragment, BalancedTextComesOutByteForByte) {
  for (const std::string& text : kBalanced) {
    EXPECT_TRUE(isBalancedFragment(text)) << text;
    EXPECT_EQ(balancedFragment(text), text);
  }
}

// Every text of the sample catalogue, as the pages write it: the Uthmani
// letters with their marks and the "<br>" between verses are untouched.
TEST(HtmlFragment, SampleCatalogueTextsAreBalancedAsStored) {
  const SampleCatalog& sample = sampleCatalog();
  int texts = 0;
  for (const auto& [tableName, columnName] :
       std::vector<std::pair<std::string, std::string>>{{"prayer2", "_text"},
                                                        {"prayer2", "translate"},
                                                        {"prayergroups2", "name"},
                                                        {"prayergroups2", "feuilleton"}}) {
    const JsonTable& table = sample.table(tableName);
    const std::size_t column = table.column(columnName);
    for (const auto& row : table.rows) {
      const auto* value = std::get_if<std::string>(&row[column]);
      if (!value) continue;
      const std::string text = replaceAll(*value, "\n", "<br>");
      ++texts;
      ASSERT_TRUE(isBalancedFragment(text)) << text;
      ASSERT_EQ(balancedFragment(text), text);
    }
  }
  EXPECT_EQ(texts, 493 * 2 + 21 + 17);
}

TEST(HtmlFragment, BreakoutsAreRepairedAndStayRepaired) {
  for (const Repair& repair : kRepairs) {
    EXPECT_FALSE(isBalancedFragment(repair.text)) << repair.text;
    const std::string once = balancedFragment(repair.text);
    EXPECT_EQ(once, repair.balanced) << repair.text;
    EXPECT_TRUE(isBalancedFragment(once)) << once;
    EXPECT_EQ(balancedFragment(once), once);
  }
}

// The check reads the fragment in a page like the reader's, in quirks mode.
TEST(HtmlFragment, TheCheckUsesThePagesDoctype) {
  EXPECT_TRUE(templateHead().starts_with(kPageDoctype));
}

TEST(HtmlFragment, TheQuickProofAcceptsOnlyLineBreaks) {
  EXPECT_TRUE(isPlainBalancedText("a<br>b<BR>c"));
  EXPECT_FALSE(isPlainBalancedText("a<br/>b"));
  EXPECT_FALSE(isPlainBalancedText("a<b>b</b>"));
  // A NUL, which the parser drops, is kept.
  const std::string nuls("\0a\0<br>\0", 7);
  EXPECT_TRUE(isPlainBalancedText(nuls));
  EXPECT_TRUE(isBalancedFragment(nuls));
  EXPECT_EQ(balancedFragment(nuls), nuls);
}

TEST(HtmlFragment, TextWithTooManyTagsIsShownAsText) {
  std::string deep;
  for (std::size_t i = 0; i <= kMostTagsParsed; ++i) deep += "<b>";
  EXPECT_EQ(balancedFragment(deep + "&"), escapeHtml(deep + "&"));
  // Line breaks do not count.
  std::string lines;
  for (std::size_t i = 0; i <= 3 * kMostTagsParsed; ++i) lines += "x<br>";
  EXPECT_EQ(balancedFragment(lines), lines);
}

}  // namespace
}  // namespace zelvaran::testing
