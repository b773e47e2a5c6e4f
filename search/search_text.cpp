#include "search/search_text.h"

#include "search/arabic_fold.h"

namespace zelvaran {

std::string_view trimBlanks(std::string_view text) {
  // Every byte up to the space is a blank or a control character; bytes from
  // 0x80 on belong to letters of UTF-8 text and are kept.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool isSearchTextLongEnough(std::string_view text) {
  // Counted as the search compares it: a term of marks or tatweel alone is no
  // term at all.
  return foldedLength(trimBlanks(text), SuperscriptAlef::Dropped) >= 2;
}

std::string searchTermOf(std::string_view searchText, bool exact) {
  std::string term;
  if (exact) term.push_back(' ');
  term.append(trimBlanks(searchText));
  if (exact) term.push_back(' ');
  return term;
}

}  // namespace zelvaran
