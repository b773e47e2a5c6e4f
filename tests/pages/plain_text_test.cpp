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

// What a copy gives is what the page shows: nothing the allow-list drops,
// nothing a style could have hidden (display is not kept), and no control
// characters that would change the text where it is pasted.
TEST(PlainText, IsWhatThePageShowsWithoutControlCharacters) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"a<span style=\"display:none\">hidden</span>b", "ahiddenb"},
      {"a<noscript>n</noscript><template>t</template><textarea>x</textarea><title>t</title>b",
       "ab"},
      {"a<select><option>o</option></select><svg><text>s</text></svg>b", "ab"},
      {"<form><label>name</label><button>go</button></form>", "namego"},
      {"<a href=\"javascript:x()\" onclick=\"y()\">link</a>", "link"},
      // Embeddings, overrides and isolates go, written or as references.
      {"abc\u202Edef\u202C \u2066g\u2069 &#x202E;h&#8238;", "abcdef g h"},
      {"\u202Aa\u202Bb\u202Dc\u2067d\u2068e", "abcde"},
      // C0 and C1 controls go; a tab is the space the page shows.
      {"a\x01"
       "b\x1F"
       "c\x7F\u0080"
       "d\u009F"
       "e",
       "abcde"},
      // (A reference to 0x80-0x9F reads as windows-1252, as a browser reads it.)
      {"&#1;a&#x81;b&#x9f;", "ab\u0178"},
      {"a\tb", "a b"},
      {"a\r\nb", "a\nb"},
      // The zero-width non-joiner and joiner and the direction marks stay.
      {"می\u200Cخواهم \u200D\u200E\u200F", "می\u200Cخواهم \u200D\u200E\u200F"},
      // A value whose markup cannot be kept is shown, and copied, as text.
      {"<p><button><p>x</p></button></p>", "<p><button><p>x</p></button></p>"},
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
