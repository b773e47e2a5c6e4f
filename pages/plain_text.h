#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// Catalogue HTML as plain text, as a browser's copy gives it: tags removed,
// character references read, each <br> and the end of each paragraph, row or
// block a line break (runs of them one), script and style content dropped;
// the letters and marks otherwise exactly as they stand. No leading or
// trailing line breaks or spaces.
std::string plainTextOf(std::string_view html);

// The first words of plainTextOf(html), at most maxWords of them, on one line
// ("..." after them when the text goes on).
std::string openingWordsOf(std::string_view html, int maxWords = 8);

}  // namespace zelvaran
