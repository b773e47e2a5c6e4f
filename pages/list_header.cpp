#include "pages/list_header.h"

#include "pages/html_text.h"

namespace zelvaran {
namespace {

// The page's Persian literals.
constexpr const char* kSearchCaption =
    "<table height=\"100%\" dir=\"rtl\" class=\"h4\">  <tr>    <td align=\"right\" "
    "width=\"100%\" > جستجوي عبارت <font class=\"h4\" style=\"color:maroon\">";
constexpr const char* kSearchTotal =
    "    <td align=\"left\" nowrap> تعداد کل نتايج <font class=\"h4\" style=\"color:maroon\">";
constexpr const char* kSearchPage =
    "<td align=\"left\" nowrap> صفحه <font class=\"h4\" style=\"color:maroon\">";
constexpr const char* kOf = " از ";
constexpr const char* kCountCaption =
    "<table height=\"100%\" dir=\"rtl\" class=\"h4\">  <tr>    <td align=\"right\" "
    "width=\"100%\" >  آخرين سوالات</td>    <td align=\"left\" nowrap> تعداد <font "
    "class=\"h4\" style=\"color:maroon\">";
constexpr const char* kCountPage =
    "    <td align=\"left\" nowrap> صفحه <font class=\"h4\" style=\"color:maroon\">";

// The results header's words for the groups searched.
std::string scopeCaption(const SearchScope& scope) {
  const std::string open = " در <font class=\"h4\" style=\"color:maroon\">";
  if (scope.groupName.empty()) return open + "همه گروه‌ها</font>";
  return open + scope.groupName + "</font>" +
         (scope.withSubGroups ? " و زیرگروه‌هایش" : "");
}

}  // namespace

std::string buildNothingFoundRow(std::string_view term) {
  const std::size_t first = term.find_first_not_of(' ');
  term = first == std::string_view::npos ? std::string_view() : term.substr(first);
  term = term.substr(0, term.find_last_not_of(' ') + 1);
  return "<tr><td colspan=\"3\" class=\"h4\" style=\"padding-right:25px;color:Maroon\">"
         "هیچ دعایی با عبارت «" +
         escapeHtml(term) + "» پیدا نشد.</td></tr>";
}

std::string buildSearchHeader(std::string_view term, const std::optional<SearchScope>& scope,
                              const Paging& paging) {
  // The term is the user's own typing: shown as text, never as markup.
  std::string header = kSearchCaption + escapeHtml(term) + "</font>" +
                       (scope ? scopeCaption(*scope) : std::string()) + "</td>" + kSearchTotal +
                       std::to_string(paging.totalCount) + "&nbsp;&nbsp;&nbsp;</font></td>";
  if (paging.totalCount > 0) {
    header += kSearchPage + std::to_string(paging.currentPage) + kOf +
              std::to_string(paging.pageCount) + "</font></td>";
  }
  return header + "</tr></table>";
}

std::string buildCountHeader(const Paging& paging) {
  return kCountCaption + std::to_string(paging.totalCount) + "&nbsp;&nbsp;&nbsp;</font></td>" +
         kCountPage + std::to_string(paging.currentPage) + kOf + std::to_string(paging.pageCount) +
         "</font></td>" + "  </tr>" + "</table>";
}

}  // namespace zelvaran
