#pragma once

#include <string>
#include <vector>

namespace zelvaran {

// The parameters of the reader's own pages of the person's data.
inline constexpr const char* kBookmarksAddress = "?bookmarks=1";
// Added to the address of a continue link: the page opens at its scroll
// position.
inline constexpr const char* kResumeParameter = "?resume=1";

// The place the start page offers to continue at.
struct ContinueOffer {
  std::string groupPath;  // plain text
  int page = 1;
  // The parameters of the page ("?id=12?page=2"); empty when the page is no
  // longer in the catalogue, which the line then says.
  std::string target;
};

// The line at the top of the start page's content cell: a link to the page,
// or the words that it is gone. indexPath is the page file as links name it.
std::string buildContinueLine(const ContinueOffer& offer, const std::string& indexPath);

// One bookmark as its page lists it.
struct ListedBookmark {
  long long id = 0;
  std::string groupPath;     // plain text
  int page = 0;              // for a group page; 0 for a prayer
  std::string openingWords;  // for a prayer, plain text
  // The parameters that open it ("?id=12?hit=7010"); empty when what it
  // marked is no longer in the catalogue (it is then named, not linked).
  std::string target;
};

// The content cell of the bookmarks page: each bookmark with its group path,
// page or opening words, a link that opens it and one that removes it. With
// keepingWorks false, says that bookmarks cannot be kept.
std::string buildBookmarksPage(const std::vector<ListedBookmark>& bookmarks,
                               const std::string& indexPath, bool keepingWorks);

// The bookmarks page's title.
std::string bookmarksTitle();

}  // namespace zelvaran
