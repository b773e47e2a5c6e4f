// Catalogue markup through the allow-list: what it keeps comes out byte for
// byte, what it does not keep goes, and what went is reported.
#include "pages/allowed_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/html_fragment.h"
#include "pages/inline_style.h"

namespace zelvaran {
namespace {

using Names = std::vector<std::string>;

// Values that show only what the list keeps.
const std::vector<std::string> kAllowed = {
    "<b>b</b><i>i</i><u>u</u><s>s</s><strike>x</strike><em>e</em><strong>s</strong>"
    "<small>s</small><big>b</big><sub>1</sub><sup>2</sup><tt>t</tt><code>c</code><q>q</q>"
    "<cite>c</cite><abbr title=\"t\">a</abbr><nobr>n</nobr><center>c</center>",
    "<font color=\"#ff0000\" face=\"Tahoma\" size=3>f</font><span class=\"x\" dir=rtl "
    "lang=ar>s</span><div align=right>d</div><p align=\"center\">p</p><br><hr size=1 noshade>",
    "<h1>1</h1><h2>2</h2><h3>3</h3><h4>4</h4><h5>5</h5><h6 align=left>6</h6>"
    "<blockquote>b</blockquote><pre>\nline</pre>",
    "<table border=1 cellpadding=2 cellspacing=0 width=\"100%\" bgcolor=\"#eee\"><caption>c"
    "</caption><colgroup><col width=10></colgroup><thead><tr><th colspan=2>h</th></tr></thead>"
    "<tbody><tr valign=top><td rowspan=1 nowrap>a</td><td>b</td></tr></tbody><tfoot><tr><td>f"
    "</td></tr></tfoot></table>",
    "<ul type=disc><li>a</li></ul><ol start=3><li value=4>b</li></ol><dl><dt>t</dt><dd>d</dd>"
    "</dl>",
    "<a href=\"?id=12\">group</a> <a href=\"?id=-1?page=2\">results</a> "
    "<a href=\"https://example.org/a?b=1&amp;c=2\">site</a> <a HREF=\"HTTP://example.org\">x</a> "
    "<a href=\"mailto:someone@example.org\">mail</a> <a title=\"no link\">anchor</a>",
    "<img src=\"pictures/a.png\" alt=\"a\" width=10 height=10 border=0><img src=\"/c/p b.gif\">",
    "<span style=\"color:#093; font-family: 'Noto Naskh Arabic', serif; font-size:12pt; "
    "text-align:justify; margin:0 10px; padding-right:5px; border:1px solid rgb(1, 2, 3); "
    "direction:rtl; white-space:nowrap; line-height:1.5; vertical-align:top\">s</span>",
    "<!-- a comment --><p>after it</p>",
};

// The samples are already balanced and contain only what the list keeps, so a single changed byte
// means the filter rewrote something it should have passed through. Unquoted values, upper-case
// names and spacing must survive too: "size=3" stays unquoted and "HREF" stays in capitals.
TEST(AllowedMarkup, WhatTheListKeepsComesOutByteForByte) {
  for (const std::string& html : kAllowed) {
    // Balancing runs before the filter, so an unbalanced sample would come out changed for a
    // reason unrelated to the list. The assert ends the test there instead of reporting a
    // misleading mismatch.
    ASSERT_TRUE(isBalancedFragment(html)) << html;
    MarkupRemovals removals;
    EXPECT_EQ(allowedFragment(html, MarkupPlace::Cell, &removals), html);
    EXPECT_TRUE(removals.empty()) << html;
  }
}

// One input with the text it must become in a cell and the names that must be reported. The names
// are compared as vectors, so their order and number count as well as their spelling.
struct Case {
  const char* html;
  const char* shown;
  // In order of first appearance. An element that goes with its content hides what it held: the
  // "text" inside "svg" and the "option" inside "select" are not listed. An element that is only
  // unwrapped has its children judged in turn, so "details" is followed by "summary".
  Names elements;
  // Only attributes of elements that stay are listed, so the "src" of a removed "iframe" is
  // absent. A name appears once however often it was dropped: five refused pictures give a single
  // "src". The order need not be that of the source, as the repeated "title" comes after
  // "onclick".
  Names attributes;
  // When no declaration of a style is left, the whole attribute goes, yet "style" itself is not
  // listed among the attributes; only the property names are.
  Names properties;
};

// A tag that loses something is written anew with its remaining values in quotes, so "src=x" is
// expected back as "src=\"x\"". Tags that lose nothing keep their own spelling.
const Case kRemovals[] = {
    // Code, raw text and what a document's head holds go with their content.
    {"a<script>alert(1)</script>b<style>p{}</style>c<noscript>n</noscript>",
     "abc",
     {"script", "style", "noscript"},
     {},
     {}},
    {"<meta http-equiv=refresh content=0><link rel=prefetch href=x><base href=\"http://x/\">t",
     "t",
     {"meta", "link", "base"},
     {},
     {}},
    {"<iframe src=x>f</iframe><object data=x>o</object><embed src=x><template><b>t</b>"
     "</template><title>t</title><textarea>t</textarea>x",
     "x",
     {"iframe", "object", "embed", "template", "title", "textarea"},
     {},
     {}},
    {"<svg><text>drawn</text></svg><math><mi>x</mi></math>m", "m", {"svg", "math"}, {}, {}},
    // Forms and unknown wrappers go, the text they show stays; controls go.
    {"<form action=\"http://x/\"><label>name <input name=q></label><button>go</button>"
     "<select><option>o</option></select></form>",
     "name go",
     {"form", "label", "input", "button", "select"},
     {},
     {}},
    {"<custom-tag>a</custom-tag><marquee>b</marquee><details><summary>c</summary>d</details>",
     "abcd",
     {"custom-tag", "marquee", "details", "summary"},
     {},
     {}},
    // Attributes that run, name or link elsewhere go.
    {"<img src=x onerror=\"alert(1)\" id=i name=n data-x=1>",
     "<img src=\"x\">",
     {},
     {"onerror", "id", "name", "data-x"},
     {}},
    {"<a href=\"javascript:alert(1)\" onclick=x target=_blank>a</a>",
     "<a>a</a>",
     {},
     {"href", "onclick", "target"},
     {}},
    {"<a href=\"file:///etc/passwd\">a</a><a href=\"/etc/passwd\">b</a><a href=\"\">c</a>",
     "<a>a</a><a>b</a><a>c</a>",
     {},
     {"href"},
     {}},
    {"<img src=\"http://x/a.gif\"><img src=\"//x/a.gif\"><img src=\"data:image/gif;base64,R0\">"
     "<img src=\"javascript:x\"><img src=\"\\\\x\\a.gif\">",
     "<img><img><img><img><img>",
     {},
     {"src"},
     {}},
    // A value's entities are read as the browser reads them.
    {"<a href=\"java&#115;cript:x\">a</a>", "<a>a</a>", {}, {"href"}, {}},
    // An attribute written twice keeps the first, as the browser does.
    {"<span title=a title=b onclick=x>s</span>",
     "<span title=\"a\">s</span>",
     {},
     {"onclick", "title"},
     {}},
    // Styles keep their presenting properties only.
    {"<div style=\"position:absolute; top:0; color:red; z-index:9\">d</div>",
     "<div style=\"color:red\">d</div>",
     {},
     {},
     {"position", "top", "z-index"}},
    {"<span style=\"display:none\">hidden</span><span style=\"visibility:hidden;opacity:0\">h"
     "</span>",
     "<span>hidden</span><span>h</span>",
     {},
     {},
     {"display", "visibility", "opacity"}},
    {"<p style=\"background-color:url(http://x/a);color:blue;font-size:expression(alert(1))\">p"
     "</p>",
     "<p style=\"color:blue\">p</p>",
     {},
     {},
     {"background-color", "font-size"}},
    {"<p style=\"margin-top:-500px;text-indent:-9999px;margin-left:5px\">p</p>",
     "<p style=\"margin-left:5px\">p</p>",
     {},
     {},
     {"margin-top", "text-indent"}},
    {"<p style=\"color:red&#59;position:fixed\">p</p>",
     "<p style=\"color:red\">p</p>",
     {},
     {},
     {"position"}},
    // The balancing comes first: the script an unclosed tag starts goes whole.
    {"x<script>runs to the end", "x", {"script"}, {}, {}},
};

TEST(AllowedMarkup, WhatTheListDoesNotKeepGoesAndIsReported) {
  for (const Case& c : kRemovals) {
    MarkupRemovals removals;
    const std::string shown = allowedFragment(c.html, MarkupPlace::Cell, &removals);
    EXPECT_EQ(shown, c.shown) << c.html;
    EXPECT_EQ(removals.elements, c.elements) << c.html;
    EXPECT_EQ(removals.attributes, c.attributes) << c.html;
    EXPECT_EQ(removals.styleProperties, c.properties) << c.html;
    // Escaping the whole value would also make it harmless, so this makes sure each case went
    // through the filter and not through that fallback.
    EXPECT_FALSE(removals.shownAsText) << c.html;
    // The result must be a fixed point: filtering it again changes nothing, so text that passes
    // through twice is not altered further.
    EXPECT_EQ(allowedFragment(shown), shown) << "again: " << shown;
    // Taking out an element or its tags must not leave an open or stray tag that could reach into
    // the page around the value.
    EXPECT_TRUE(isBalancedFragment(shown)) << shown;
  }
}

// Inside the program's own link a link of the value's would end it; inside a
// menu entry a list item would end the entry.
TEST(AllowedMarkup, LinksAndListItemsAreUnwrappedWhereTheProgramsOwnStand) {
  const std::string html = "<a href=\"?id=3\">a</a><ul><li>b</li></ul><li>c</li>";
  // The baseline: a cell keeps the link and even the list item outside a list, so the differences
  // below come from the place alone.
  EXPECT_EQ(allowedFragment(html, MarkupPlace::Cell), html);
  EXPECT_EQ(allowedFragment(html, MarkupPlace::Link), "a<ul><li>b</li></ul><li>c</li>");
  MarkupRemovals removals;
  // The "ul" stays although its items are unwrapped, and both "li" elements, inside the list and
  // outside it, give one name in the report.
  EXPECT_EQ(allowedFragment(html, MarkupPlace::MenuEntry, &removals), "a<ul>b</ul>c");
  EXPECT_EQ(removals.elements, (Names{"a", "li"}));
}

// What goes may have held the rest apart: text left beside text must not
// make a tag of them, and a value whose rest no longer parses as it did is
// shown as text.
TEST(AllowedMarkup, WhatIsLeftNeverMakesMarkupOfItsOwn) {
  // The first "<" is plain text because another "<" follows it. With the script gone, simply
  // joining the rest would give "x<img src=x onerror=alert(1)>", a live picture tag that was never
  // in the input.
  const std::string joined = "x<<script></script>img src=x onerror=alert(1)>";
  const std::string shown = allowedFragment(joined);
  EXPECT_EQ(shown.find("<img"), std::string::npos) << shown;
  EXPECT_EQ(allowedFragment(shown), shown);

  MarkupRemovals removals;
  // A button lets a paragraph stand inside another. Unwrapping it would leave "<p><p>x</p></p>",
  // where the inner "<p>" closes the outer one and the last "</p>" makes an extra empty paragraph.
  // As the tree would change, the whole original is escaped, button included.
  const std::string nested = "<p><button><p>x</p></button></p>";
  EXPECT_EQ(allowedFragment(nested, MarkupPlace::Cell, &removals),
            "&lt;p&gt;&lt;button&gt;&lt;p&gt;x&lt;/p&gt;&lt;/button&gt;&lt;/p&gt;");
  EXPECT_TRUE(removals.shownAsText);
}

// A bare "<" or "&" that starts no tag or entity comes back unescaped, and "<BR>" keeps its
// capitals, even in a menu entry, the place that unwraps the most here.
TEST(AllowedMarkup, PlainTextTakesTheQuickWay) {
  for (const std::string html : {"", "plain", "line<br>line<BR>line", "a < b & c"}) {
    MarkupRemovals removals;
    EXPECT_EQ(allowedFragment(html, MarkupPlace::MenuEntry, &removals), html);
    EXPECT_TRUE(removals.empty());
  }
}

TEST(MarkupAllowList, LinksAndPictures) {
  for (const char* href : {"?id=12", "?id=-1?page=2", "?id=7?hit=7003", "http://example.org",
                           "HTTPS://example.org/a b", "mailto:a@example.org"}) {
    EXPECT_TRUE(isAllowedLink(href)) << href;
  }
  // Near misses of the accepted forms: "&" or "#" after the number, a scheme without its slashes,
  // a leading space or a trailing line break. Each must fail, since the check covers the whole
  // address and not just its start.
  for (const char* href :
       {"", "?", "?id", "?id=", "?id=x", "?=1", "?id=1&x=2", "?id=1#top", "javascript:x",
        " http://x", "http:x", "https:", "ftp://x", "file:///etc", "/etc/passwd", "data:x",
        "http://x\n", "//example.org", "[[:index_path:]]?id=1"}) {
    EXPECT_FALSE(isAllowedLink(href)) << href;
  }
  for (const char* src :
       {"a.gif", "pictures/a b.png", "/c/pictures/p.PNG", "../p.png", "a.png?1"}) {
    EXPECT_TRUE(isAllowedPicture(src)) << src;
  }
  // Browsers read a backslash in such an address as a slash and drop tabs, so "/\x/a.gif" would
  // reach another host just like "//x/a.gif". A drive letter looks like a scheme and is refused
  // with the others.
  for (const char* src :
       {"", " a.gif", "http://x/a.gif", "//x/a.gif", "data:image/gif;base64,R0", "file:///a.gif",
        "javascript:x", "\\\\x\\a.gif", "/\\x/a.gif", "a\t.gif", "C:/a.gif"}) {
    EXPECT_FALSE(isAllowedPicture(src)) << src;
  }
}

// A style that loses nothing keeps its exact text, spaces and final ";" included; otherwise the
// kept declarations are joined anew. A piece without a colon is reported by its own text, like
// "junk". Negative lengths go, and so does "calc", whose "0px - 9px" comes to -9px, while the "-1"
// in the font name "x-1" is no number and stays.
TEST(MarkupAllowList, StylesKeepOnlyPresentingDeclarations) {
  const struct {
    const char* style;
    const char* kept;
    Names removed;
  } cases[] = {
      {"color:red", "color:red", {}},
      {" COLOR : Red ; ", " COLOR : Red ; ", {}},
      {"color:red;;position:absolute", "color:red", {"position"}},
      {"font-family:\"a;position:fixed\";display:none",
       "font-family:\"a;position:fixed\"",
       {"display"}},
      // A line break ends a string, and the browser reads on after it.
      {"font-family:\"a\n;position:fixed;\"", "", {"font-family", "position", "\""}},
      {"color:rgb(1,2,3);border-color:hsla(1,2%,3%,.5)",
       "color:rgb(1,2,3);border-color:hsla(1,2%,3%,.5)",
       {}},
      {"width:calc(0px - 9px);color:var(--x);margin:attr(x)", "", {"width", "color", "margin"}},
      {"color:red/*;*/;color:blue", "color:blue", {"color", "*/"}},
      {"c\\olor:red;color:\\72 ed", "", {"c\\olor", "color"}},
      {"border-image:url(x);background:red;cursor:pointer;content:'x';float:left",
       "",
       {"border-image", "background", "cursor", "content", "float"}},
      {"margin:0 -1px;letter-spacing:-.5em;line-height:1.2;font-family:x-1",
       "line-height:1.2;font-family:x-1",
       {"margin", "letter-spacing"}},
      {"junk;color:red)", "", {"junk", "color"}},
  };
  for (const auto& c : cases) {
    const AllowedStyle style = allowedStyle(c.style);
    EXPECT_EQ(style.value, c.kept) << c.style;
    EXPECT_EQ(style.removedProperties, c.removed) << c.style;
    // The kept text must split and pass in the same way when read again, including the empty text
    // left when everything was removed.
    EXPECT_EQ(allowedStyle(style.value).value, style.value) << c.style;
  }
}

TEST(InlineStyle, SplitsWhereCssSplits) {
  const std::vector<StyleDeclaration> declarations =
      styleDeclarations(" a : b ;c:'x;y'; d:f(1;2) ;e");
  // An assert, because the lines below index up to the fourth entry. The ";" inside the quotes and
  // the one inside the brackets do not split, which leaves four pieces and not six.
  ASSERT_EQ(declarations.size(), 4u);
  // The text is trimmed only at its ends and keeps the spaces around the colon, while property and
  // value are each trimmed on their own.
  EXPECT_EQ(declarations[0].text, "a : b");
  EXPECT_EQ(declarations[0].property, "a");
  EXPECT_EQ(declarations[0].value, "b");
  EXPECT_EQ(declarations[1].value, "'x;y'");
  EXPECT_EQ(declarations[2].value, "f(1;2)");
  EXPECT_TRUE(declarations[2].wellFormed);
  // The last piece, "e", has no colon but is still returned, so a caller can report it instead of
  // losing it silently.
  EXPECT_FALSE(declarations[3].hasColon);
  // A quote or bracket still open at the end gives one declaration running to the end, marked as
  // not well formed.
  EXPECT_FALSE(styleDeclarations("a:'open").front().wellFormed);
  EXPECT_FALSE(styleDeclarations("a:f(").front().wellFormed);
}

}  // namespace
}  // namespace zelvaran
