#include "pages/pager.h"

#include <string_view>

namespace zelvaran {
namespace {

constexpr std::string_view kFirstLabel = "\"> صفحه اول </a></td>";
constexpr std::string_view kPreviousLabel = "\"> صفحه قبل </a></td>";
constexpr std::string_view kNextLabel = "\"> صفحه بعد </a></td>";
constexpr std::string_view kLastLabel = "\"> صفحه آخر </a></td>";

}  // namespace

std::string buildPager(const Paging& paging, int currentId, const std::string& indexPath) {
  if (paging.totalCount <= paging.pageSize) return {};
  // Counted wide: a page number from the address may be near the int limits.
  const long long current = paging.currentPage;
  long long windowStart = current - 5;
  if (windowStart < 1) windowStart = 1;
  long long windowEnd = current + 5;
  if (windowEnd - windowStart < 10) windowEnd = windowStart + 9;
  if (windowEnd > paging.pageCount) windowEnd = paging.pageCount;

  const std::string linkHead =
      " <td><a class=\"h4\" href=\"" + indexPath + "?id=" + std::to_string(currentId);
  auto pageLink = [&](long long page, std::string_view label) {
    return linkHead + "?page=" + std::to_string(page) + std::string(label);
  };

  std::string html =
      "<table cellpadding=\"3\" cellspacing=\"3\" dir=\"rtl\" align=\"center\" border=\"0\" "
      "style=\"border:solid 0px blue\"><tr>";
  if (current > 1) {
    html += pageLink(1, kFirstLabel);
    html += pageLink(current - 1, kPreviousLabel);
  }
  for (long long n = windowStart; n <= windowEnd; ++n) {
    const std::string number = std::to_string(n);
    const std::string label =
        n == current ? "<b><font color=\"red\">" + number + "</font></b>" : number;
    html += pageLink(n, "\"> " + label + " </a></td>");
  }
  if (current < paging.pageCount) {
    html += pageLink(current + 1, kNextLabel);
    html += pageLink(paging.pageCount, kLastLabel);
  }
  html += "</tr></table>";
  return html;
}

}  // namespace zelvaran
