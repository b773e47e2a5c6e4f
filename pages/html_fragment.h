#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// Catalogue text is HTML (fonts, breaks, tables) that the page builders write
// into the page's table cells. Such a fragment is balanced when an HTML5
// parser, reading a page of the reader's doctype (quirks mode) that holds it
// in a table cell, keeps the page one table of one row of that cell, which
// ends where the fragment ends, and inside the cell:
//  1. makes every byte of it part of a node: it drops no token (a stray end
//     tag such as "</td>", "</tr>" or "</table>", a "<td>" or "<tr>" outside
//     a table of the fragment's own, a doctype, a second "<body>"); only the
//     line break that follows "<pre>", "<listing>" or "<textarea>", and a NUL
//     or the CR of a CR LF between nodes, are dropped, as always;
//  2. makes every element from its own start tag where that tag stands: none
//     is implied (a table's "<tbody>"), made from an end tag ("</p>",
//     "</br>"), cloned or moved to mend misnesting ("<b><p></b>"), or
//     fostered out of a table;
//  3. closes every element that is not void with its own end tag (same name,
//     in order; an SVG or MathML element may close itself with "/>"), so no
//     script, style, textarea, title, xmp, iframe, noembed or noframes runs to
//     the end of the text; there is no plaintext, which never ends, and no
//     noscript, whose content a browser that runs scripts reads as raw text;
//  4. finds the end of every comment ("-->" or "--!>"; ">" for "<!…", "<?…"
//     and "</ …") and CDATA section ("]]>").
// Nothing in a balanced fragment can close the cell, row or table around it
// or take the page's markup after it for its own.

// The cheap proof for the common case: no "<" other than "<br>" (any case).
// Such text is balanced.
bool isPlainBalancedText(std::string_view html);

// Whether html is balanced, by parsing it.
bool isBalancedFragment(std::string_view html);

// html as it is, byte for byte, when it is balanced; otherwise the tree that
// the parser builds from it as a cell's content (innerHTML) written back: the catalogue's tags and
// text as written where they can stand, the end tags the parser implied added, dropped tokens,
// unclosed comments and noscript left out, and text that holds a "<" escaped. When that is not
// balanced either (markup that the page's parse reads otherwise than a cell's content, such as HTML
// tags inside SVG), the whole text is shown as plain text, escaped. A text with more than
// kMostTagsParsed tags besides "<br>" is not parsed (the parser's time grows with their depth times
// their number) and shown as plain text, escaped whole. The result is always balanced, so balancing
// it again changes nothing.
std::string balancedFragment(std::string_view html);

// How a text went into a page: as it is written, written back from its tree,
// or escaped whole and shown as plain text.
enum class FragmentForm { AsWritten, Rewritten, AsText };

// Appends balancedFragment(html) to out, without a copy for balanced text.
FragmentForm appendBalancedFragment(std::string& out, std::string_view html);

inline constexpr std::size_t kMostTagsParsed = 4096;

}  // namespace zelvaran
