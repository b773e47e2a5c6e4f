// Catalogue HTML as the plain text a copy gives, and a prayer's opening words.
#include "pages/plain_text.h"

#include <gtest/gtest.h>

namespace zelvaran {
namespace {

TEST(PlainText, DropsMarkupKeepsLineBreaksAndLetters) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"بِسۡمِ ٱللَّهِ", "بِسۡمِ ٱللَّهِ"},  // marks exactly as stored
      {"<b>رَبَّنَا</b> <font color=red>ءَاتِنَا</font>", "رَبَّنَا ءَاتِنَا"},
      {"سطر يک<br>سطر دو<BR/>سطر سه", "سطر يک\nسطر دو\nسطر سه"},
      {"<p>بند</p><p>بند دو</p>", "بند\nبند دو"},
      {"<br><br>a<br><br>b<br>", "a\nb"},  // a run of breaks is one, none at the ends
      {"&lt;script&gt; &amp; &#1575;", "<script> & ا"},
      {"x<script>alert(1)</script><style>p{}</style>y", "xy"},
      {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "ab\nc"},
      {"سطر\nدوم", "سطر\nدوم"},  // the catalogue's own line break stays
      {"<unclosed", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plainTextOf(c.html), c.text) << c.html;
}

TEST(PlainText, OpeningWordsAreTheFirstWordsOnOneLine) {
  EXPECT_EQ(openingWordsOf("يک دو<br>سه", 8), "يک دو سه");
  EXPECT_EQ(openingWordsOf("1 2 3 4 5 6 7 8 9", 8), "1 2 3 4 5 6 7 8 ...");
  EXPECT_EQ(openingWordsOf("1 2 3 4 5 6 7 8", 8), "1 2 3 4 5 6 7 8");
  EXPECT_EQ(openingWordsOf("<i></i>", 8), "");
}

}  // namespace
}  // namespace zelvaran
