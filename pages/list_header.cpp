#include "pages/list_header.h"

#include "pages/html_text.h"
#include "text/program_texts.h"

namespace zelvaran {
namespace {

std::string words(ProgramText text) { return std::string(programText(text)); }

// A header's cells: the caption's, then the counts' at the left.
constexpr std::string_view kHeaderStart =
    "<table height=\"100%\" dir=\"rtl\" class=\"h4\">  <tr>    <td align=\"right\" "
    "width=\"100%\" >";
constexpr std::string_view kCountCell = "<td align=\"left\" nowrap> ";
// What the header names and counts stands out.
constexpr std::string_view kMaroon = "<font class=\"h4\" style=\"color:maroon\">";

// A cell's words, then the start of what they name.
std::string wordsThenMaroon(ProgramText text) { return words(text) + " " + std::string(kMaroon); }

// The page shown of how many.
std::string pageOfPages(const Paging& paging) {
  return std::to_string(paging.currentPage) + " " + words(ProgramText::PageOf) + " " +
         std::to_string(paging.pageCount);
}

// The results header's words for the groups searched.
std::string scopeCaption(const SearchScope& scope) {
  const auto searchedIn = [](const std::string& groups) {
    return " " + programText(ProgramText::SearchedIn, {std::string(kMaroon) + groups + "</font>"});
  };
  if (scope.groupName.empty()) return searchedIn(words(ProgramText::AllGroups));
  return searchedIn(scope.groupName) +
         (scope.withSubGroups ? " " + words(ProgramText::WithSubGroups) : "");
}

}  // namespace

std::string buildNothingFoundRow(std::string_view term) {
  const std::size_t first = term.find_first_not_of(' ');
  term = first == std::string_view::npos ? std::string_view() : term.substr(first);
  term = term.substr(0, term.find_last_not_of(' ') + 1);
  return "<tr><td colspan=\"3\" class=\"h4\" style=\"padding-right:25px;color:Maroon\">" +
         programText(ProgramText::NothingFound, {escapeHtml(term)}) + "</td></tr>";
}

std::string buildSearchHeader(std::string_view term, const std::optional<SearchScope>& scope,
                              const Paging& paging) {
  // The term is the user's own typing: shown as text, never as markup.
  std::string header = std::string(kHeaderStart) + " " +
                       wordsThenMaroon(ProgramText::SearchCaption) + escapeHtml(term) + "</font>" +
                       (scope ? scopeCaption(*scope) : std::string()) + "</td>    " +
                       std::string(kCountCell) + wordsThenMaroon(ProgramText::ResultCount) +
                       std::to_string(paging.totalCount) + "&nbsp;&nbsp;&nbsp;</font></td>";
  if (paging.totalCount > 0) {
    header += std::string(kCountCell) + wordsThenMaroon(ProgramText::PageWord) +
              pageOfPages(paging) + "</font></td>";
  }
  return header + "</tr></table>";
}

std::string buildCountHeader(const Paging& paging) {
  return std::string(kHeaderStart) + "  " + words(ProgramText::LatestQuestions) + "</td>    " +
         std::string(kCountCell) + wordsThenMaroon(ProgramText::CountWord) +
         std::to_string(paging.totalCount) + "&nbsp;&nbsp;&nbsp;</font></td>    " +
         std::string(kCountCell) + wordsThenMaroon(ProgramText::PageWord) + pageOfPages(paging) +
         "</font></td>" + "  </tr>" + "</table>";
}

}  // namespace zelvaran
