#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zelvaran {

// A light scan of an HTML text for the element lookup of the in-memory view:
// tags, attributes (quoted or not), comments, and raw text of script, style,
// title and textarea. No error recovery beyond what the reader's own pages
// need: end tags are matched by name and depth, not by the full tree rules.

struct TextRange {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last byte
};

// The content of the <body> element (after its start tag, up to its end tag or
// the end of the text), or nothing when the text has no body start tag.
std::optional<TextRange> findBodyContent(std::string_view html);

// The inner HTML of the first element inside range whose id attribute equals
// elementId ignoring ASCII case; nothing when there is none.
std::optional<TextRange> findInnerHtmlById(std::string_view html, TextRange range,
                                           std::string_view elementId);

// A start tag that carries an id attribute, as a scan of the text meets it.
// Positions, not views, so that what lies before a change stays usable.
struct IdTag {
  TextRange tag;   // from its "<" to one past its ">"
  TextRange name;  // the element's name
  TextRange id;    // the id attribute's value
  bool selfClosing = false;
};

// The next start tag with an id attribute from pos on, where pos is where a
// token begins (the start of a range, or a position this left); tokens are
// read as findInnerHtmlById reads them, none past limit. pos moves past every
// token read, the raw text of a script-like element included; nothing when
// the scan reaches limit.
std::optional<IdTag> nextIdTag(std::string_view html, std::size_t& pos, std::size_t limit);

// The inner HTML of the element that tag starts, the element ending no later
// than limit.
TextRange innerHtmlOf(std::string_view html, const IdTag& tag, std::size_t limit);

}  // namespace zelvaran
