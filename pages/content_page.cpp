#include "pages/content_page.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "text/reader_error.h"
#include "text/integer_text.h"
#include "pages/breadcrumb.h"
#include "pages/html_fragment.h"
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
constexpr const char* kBackLinkEnd = "\">بازگشت به نتايج جستجو</a></td></tr>";

// The results header's words for the groups searched.
std::string scopeCaption(const ContentRequest::SearchScope& scope) {
  const std::string open = " در <font class=\"h4\" style=\"color:maroon\">";
  if (scope.groupName.empty()) return open + "همه گروه‌ها</font>";
  return open + scope.groupName + "</font>" +
         (scope.withSubGroups ? " و زیرگروه‌هایش" : "");
}

// The row that says a search found nothing; the term is the user's typing.
std::string nothingFoundRow(std::string_view term) {
  const std::size_t first = term.find_first_not_of(' ');
  term = first == std::string_view::npos ? std::string_view() : term.substr(first);
  term = term.substr(0, term.find_last_not_of(' ') + 1);
  return "<tr><td colspan=\"3\" class=\"h4\" style=\"padding-right:25px;color:Maroon\">"
         "هیچ دعایی با عبارت «" +
         escapeHtml(term) + "» پیدا نشد.</td></tr>";
}

}  // namespace

ContentPage buildContentPage(Catalog& catalog, const ContentRequest& request) {
  const CatalogSettings& settings = catalog.settings();
  const PageRequest& address = request.page;
  const std::string& page = address.page;
  const std::string& backPage = address.backPage;
  const std::string& searchTerm = request.searchTerm;
  const bool showIdGiven = address.showId != "0";
  const bool single = showIdGiven && !request.searching;

  ContentPage result;
  result.title = request.currentTitle;
  int& currentId = result.currentId;
  currentId = request.currentId;

  // 1. Which list: the empty list, one prayer, the search results or a group.
  enum class ListKind { Empty, Single, Search, Group };
  ListKind kind = ListKind::Group;
  int prayerId = 0;
  if (address.alphabet == "1" && currentId != -1) {
    kind = ListKind::Empty;
  } else if (single) {
    kind = ListKind::Single;
    prayerId = toInteger(address.showId);
  } else if (currentId == -1) {
    kind = ListKind::Search;
  } else if (currentId == 0) {
    currentId = 7;
  }
  const bool search = currentId == -1;

  // 2. Paging, and the rows of the page shown.
  Paging& paging = result.paging;
  paging.pageSize = search ? 25 : 500;
  // A search result's link names its prayer: its group opens at the page that
  // holds it. A value that is no prayer id is ignored, as an unknown one is.
  int hitId = 0;
  if (address.hit != "0") {
    try {
      hitId = toInteger(address.hit);
    } catch (const ReaderError&) {
      hitId = 0;
    }
  }
  if (request.searching) {
    paging.currentPage = 1;
  } else {
    paging.currentPage = toInteger(page);
    if (paging.currentPage == 0) paging.currentPage = 1;
    if (kind == ListKind::Group && hitId != 0 && page == "0") {
      if (const std::optional<int> before = catalog.positionInGroup(currentId, hitId)) {
        paging.currentPage = *before / paging.pageSize + 1;
      }
    }
  }
  // Counted wide: a page number from the address may be far beyond the list.
  const long long skipped = (static_cast<long long>(paging.currentPage) - 1) * paging.pageSize;
  const long long offset = std::clamp<long long>(skipped, 0, std::numeric_limits<int>::max());
  // A group's rows are read as the page is written (see 6); the other lists
  // are short and come whole.
  PrayerPage prayers;
  switch (kind) {
    case ListKind::Empty:
      break;
    case ListKind::Single:
      prayers = catalog.prayer(prayerId, offset, paging.pageSize);
      break;
    case ListKind::Search:
      if (request.searchResults) prayers = request.searchResults(offset, paging.pageSize);
      break;
    case ListKind::Group:
      prayers.totalCount = catalog.prayerCountOfGroup(currentId);
      break;
  }
  paging.totalCount = prayers.totalCount;
  paging.pageCount = (paging.totalCount + paging.pageSize - 1) / paging.pageSize;

  // 3. Header.
  std::string header;
  if (single || (!search && currentId != 0)) {
    Breadcrumb breadcrumb = buildBreadcrumb(catalog, request.indexPath, currentId);
    if (breadcrumb.title) result.title = std::move(*breadcrumb.title);
    header = std::move(breadcrumb.html);
  } else if (search) {
    // The term is the user's own typing: shown as text, never as markup.
    header = kSearchCaption + escapeHtml(searchTerm) + "</font>" +
             (request.searchScope ? scopeCaption(*request.searchScope) : std::string()) + "</td>" +
             kSearchTotal + std::to_string(paging.totalCount) + "&nbsp;&nbsp;&nbsp;</font></td>";
    if (paging.totalCount > 0) {
      header += kSearchPage + std::to_string(paging.currentPage) + kOf +
                std::to_string(paging.pageCount) + "</font></td>";
    }
    header += "</tr></table>";
  } else {
    header = kCountCaption + std::to_string(paging.totalCount) + "&nbsp;&nbsp;&nbsp;</font></td>" +
             kCountPage + std::to_string(paging.currentPage) + kOf +
             std::to_string(paging.pageCount) + "</font></td>" + "  </tr>" + "</table>";
  }

  // 4. Frame and title.
  std::string& content = result.html;
  // Rows are written as they are read, their length unknown: room for a
  // typical row each, so that a page rarely grows (and copies) itself.
  content.reserve(16 * 1024 + 2048 * static_cast<std::size_t>(paging.pageSize));
  content +=
      "<table width=\"100%\" dir=\"rtl\" cellpadding=0 cellspacing=0 "
      "style=\"border:solid 0px silver\">";
  content += "<tr>\t<td colspan=\"3\">";
  content += header;
  content += "  </td></tr>";
  if (search) {
    content += "<tr><td colspan=\"3\" height=\"30px\"></td></tr>";
  } else {
    content +=
        "<tr><td colspan=\"3\" width=\"100%\" height=\"100%\" style=\"padding:10px\" "
        "class=\"thisTitle\">";
    appendBalancedFragment(content, result.title);
    content += "</td></tr>";
  }
  content +=
      "<tr><td colspan=\"3\" width=\"100%\" height=\"100%\" style=\"border-right:solid "
      "0px #96914f ; border-left:solid 0px #96914f\">";
  content += "<table border=0><tr><td>";

  // 5. Back to the search results; the value comes from the address, so it is
  // escaped for its attribute.
  if (backPage != "0") {
    content +=
        "<tr><td colspan=\"3\" align=\"left\" valign=\"top\" class=\"Title\" nowrap "
        "style=\"text-align:left;font-family:tahoma;font-size:12px;font-weight:normal\">"
        "<a href=\"?id=-1?page=";
    content += escapeHtml(backPage);
    content += kBackLinkEnd;
  }

  // 6. Rows. Catalogue text goes in balanced (see html_fragment.h), so that
  // no text can close its cell and take the rows after it along.
  const bool shorten = search || showIdGiven;
  const auto highlight = [&](std::string_view html) {
    return request.highlight ? request.highlight(html) : std::string(html);
  };
  const std::string backPiece =
      search ? "?backPage=" + escapeHtml(page == "0" ? std::string("1") : page) : std::string();
  const long long firstNumber = skipped;
  long long number = firstNumber;
  const auto appendRow = [&](const PrayerView& prayer) {
    ++number;
    std::string_view rowText = prayer.text;
    std::string_view translation = prayer.translation;
    std::string full;
    std::string markedText;
    std::string markedTranslation;
    const bool isHit = hitId != 0 && !shorten && prayer.id == hitId;
    if (shorten) {
      full = replaceAllIgnoringCase(rowText, "<br>", " ");
      // A result shows where it matches.
      const std::optional<TextSpan> match =
          search && request.firstMatch ? request.firstMatch(full) : std::nullopt;
      markedText = highlight(match ? snippetAround(full, *match) : snippetOfFlattened(full));
      markedTranslation = highlight(translation);
      rowText = markedText;
      translation = markedTranslation;
    } else if (isHit) {
      markedText = highlight(rowText);
      markedTranslation = highlight(translation);
      rowText = markedText;
      translation = markedTranslation;
      result.hitShown = true;
    }
    const std::string mark = request.markPrayerRows && !single && !search
                                 ? " data-prayer=\"" + std::to_string(prayer.id) + "\""
                                 : std::string();
    const std::string rowOpen = (isHit ? "<tr id=\"hit\"" : "<tr") + mark + ">";
    if (single) {
      content +=
          "<tr><td  align=\"center\" valign=\"top\" nowrap ></td><td colspan=\"2\" "
          "style=\"text-align:right;font-family:tahoma;font-size:10px;font-weight:Bold;"
          "padding:5,5,10,5\" width=\"100%\">";
      appendBalancedFragment(content, rowText);
      content += "</td></tr>";
    } else if (search) {
      content +=
          "<tr><td  align=\"center\" valign=\"top\" class=\"translate_small\" nowrap "
          "style=\"text-align:center;font-family:tahoma;font-size:12px;font-weight:normal\">"
          "</td><td colspan=\"2\" class=\"row_translate\" width=\"100%\"><a href=\"?id=";
      content += prayer.groupIdText;
      content += backPiece;
      content += "?hit=";
      content += std::to_string(prayer.id);
      content += "\" title=\"";
      content += attributeText(full);
      content += "\">";
      content += std::to_string(number);
      content += " - ";
      appendBalancedFragment(content, rowText);
      content += "</a></td></tr>";
    } else if (translation.empty()) {
      content += rowOpen;
      content +=
          "<td  align=\"center\" valign=\"top\" class=\"translate_small\"></td>"
          "<td colspan=\"2\" class=\"translate_small\" width=\"100%\">";
      appendBalancedFragment(content, rowText);
      content += "</td></tr>";
    } else {
      content += rowOpen;
      content +=
          "<td  align=\"center\" valign=\"top\" class=\"thisTitle\" nowrap "
          "style=\"text-align:center;font-family:tahoma;font-size:12px;font-weight:normal\">"
          "</td><td colspan=\"2\" class=\"row_text\" width=\"100%\">";
      appendBalancedFragment(content, rowText);
      content += "</td></tr>";
    }
    if (search) {
      content += "<tr><td colspan=\"3\" class=\"h4\" style=\"padding-right:25px;color:Maroon\">";
      appendBalancedFragment(content, translation);
      content += "</td></tr><tr><td colspan=\"3\" style=\"height:15px\"></td></tr>";
    } else {
      content += "<tr" + mark + "><td colspan=\"3\" class=\"row_translate\">";
      appendBalancedFragment(content, translation);
      content += "</td></tr>";
    }
  };
  if (kind == ListKind::Group) {
    catalog.forEachPrayerOfGroup(currentId, offset, paging.pageSize, appendRow);
  } else {
    for (const PrayerRow& prayer : prayers.rows) appendRow(prayer.view());
  }
  if (search && paging.totalCount == 0 && request.searchScope) {
    content += nothingFoundRow(searchTerm);
  }

  // 7. Footnote.
  content +=
      "<tr><td style=\"padding:10,10,10,10;border-top:dotted 1px Maroon;\" colspan=\"3\" "
      "class=\"feuilleton\">";
  appendBalancedFragment(content, replaceAll(catalog.footnote(currentId), "\n", "<br>"));
  content += "</td></tr></td></tr></table></td></tr>";

  // 8. Sub-groups.
  if (!showIdGiven && currentId != 0) {
    content +=
        "<tr><td colspan=\"3\">  <table align=\"right\" dir=\"rtl\" cellpadding=5 "
        "cellspacing=5 style=\"border:solid 0px red\">    <tr>";
    const std::string dataLink = linkPath(settings.dataPath);
    bool first = true;
    for (const GroupRow& child : catalog.childGroups(currentId)) {
      if (!first) content += "</tr><tr>";
      first = false;
      content += "<td align=\"right\" width=\"100%\" class=\"group\"><img src=\"";
      content += dataLink;
      content += "images/folder.gif\">&nbsp;&nbsp;<a class=\"subMenu\" href=\"";
      content += request.indexPath;
      content += "?id=";
      content += child.idText;
      content += "\">";
      appendBalancedFragment(content, child.name);
      content += "</a></td>";
    }
    content += "    </tr>  </table></td></tr>";
  }

  // 9. Close; the pager goes into its own cell.
  content += "</table><br><br>";
  result.pager = buildPager(paging, currentId, request.indexPath);
  return result;
}

}  // namespace zelvaran
