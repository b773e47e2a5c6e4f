#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// Catalogue HTML as plain text, as a browser's copy gives it of what the page
// shows (the value through the allow-list, see allowed_markup.h): tags
// removed, character references read, each <br> and the end of each
// paragraph, row or block a line break (runs of them one), whatever the list
// drops left out; the letters and marks otherwise exactly as they stand, but
// for the bidirectional controls and the C0 and C1 control characters, which
// go (a tab or form feed becomes a space, a line feed stays). No leading or
// trailing line breaks or spaces.
std::string plainTextOf(std::string_view html);

// The first words of plainTextOf(html), at most maxWords of them, on one line
// ("..." after them when the text goes on).
std::string openingWordsOf(std::string_view html, int maxWords = 8);

}  // namespace zelvaran
