#include "pages/content_page.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "browser/address.h"
#include "catalog/catalog_error.h"
#include "catalog/catalog_query.h"
#include "catalog/codec.h"
#include "pages/breadcrumb.h"
#include "pages/html_text.h"
#include "pages/pager.h"
#include "search/search_text.h"

namespace zelvaran {
namespace {

constexpr std::size_t kSnippetLength = 140;

// The page's Persian literals, converted to windows-1256 once.
struct Literals {
  std::string searchCaption = codec::fromUtf8(
      "<table height=\"100%\" dir=\"rtl\" class=\"h4\">  <tr>    <td align=\"right\" "
      "width=\"100%\" > جستجوي عبارت <font class=\"h4\" style=\"color:maroon\">");
  std::string searchTotal = codec::fromUtf8(
      "    <td align=\"left\" nowrap> تعداد کل نتايج <font class=\"h4\" style=\"color:maroon\">");
  std::string searchPage =
      codec::fromUtf8("<td align=\"left\" nowrap> صفحه <font class=\"h4\" style=\"color:maroon\">");
  std::string of = codec::fromUtf8(" از ");
  std::string countCaption = codec::fromUtf8(
      "<table height=\"100%\" dir=\"rtl\" class=\"h4\">  <tr>    <td align=\"right\" "
      "width=\"100%\" >  آخرين سوالات</td>    <td align=\"left\" nowrap> تعداد <font "
      "class=\"h4\" style=\"color:maroon\">");
  std::string countPage = codec::fromUtf8(
      "    <td align=\"left\" nowrap> صفحه <font class=\"h4\" style=\"color:maroon\">");
  std::string backLinkEnd = codec::fromUtf8("\">بازگشت به نتايج جستجو</a></td></tr>");
};

const Literals& literals() {
  static const Literals kLiterals;
  return kLiterals;
}

// "-1" searches every group; otherwise only integers parsed from the list
// enter the SELECT text. A list naming no group (no search made yet) selects
// nothing.
std::string searchSql(const CatalogSettings& settings, std::string_view groupIds) {
  const std::string likeTest = settings.textField + " like ?1 escape '\\' or " +
                               settings.translateField + " like ?1 escape '\\'";
  const std::string select = "Select * from " + settings.prayerTable + " Where ";
  // Results come in the catalogue's own order: rowid is the order of the file.
  const std::string naturalOrder = " order by rowid";
  if (groupIds == "-1") return select + "(" + likeTest + ")" + naturalOrder;
  std::string list;
  std::size_t pos = 0;
  while (pos <= groupIds.size()) {
    const std::size_t comma = std::min(groupIds.find(',', pos), groupIds.size());
    const std::string_view item = trimBlanks(groupIds.substr(pos, comma - pos));
    if (!item.empty()) {
      int id = 0;
      try {
        id = toInteger(item);
      } catch (const ReaderError&) {
        return select + "1=2";
      }
      if (!list.empty()) list += ",";
      list += std::to_string(id);
    }
    pos = comma + 1;
  }
  if (list.empty()) return select + "1=2";
  return select + settings.prayerGroupField + " in (" + list + ") and (" + likeTest + ")" +
         naturalOrder;
}

// "%" + term + "%" with the term's "%", "_" and "\" matching themselves.
std::string likePattern(std::string_view term) {
  std::string pattern = "%";
  for (char c : term) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

}  // namespace

std::string searchTermOf(const SearchBar& searchBar) {
  const std::string_view text = trimBlanks(searchBar.text);
  std::string term;
  if (searchBar.exact) term.push_back(' ');
  term.append(text);
  if (searchBar.exact) term.push_back(' ');
  return term;
}

int last_space(std::string_view text) {
  const int limit = static_cast<int>(kSnippetLength);
  if (text.size() <= kSnippetLength) return limit - 1 - static_cast<int>(text.size());
  std::size_t cut = text.substr(0, kSnippetLength + 1).find_last_of(' ');
  if (cut == std::string_view::npos) return -1;
  while (cut > 0 && text[cut - 1] == ' ') --cut;
  return limit - 1 - static_cast<int>(cut);
}

std::string snippetOf(std::string_view text) {
  const std::string full = replaceAllIgnoringCase(text, "<br>", " ");
  const int keep = static_cast<int>(kSnippetLength) - 1 - last_space(full);
  std::string snippet;
  if (keep > 0) snippet = full.substr(0, std::min<std::size_t>(keep, kSnippetLength));
  if (full.size() > kSnippetLength) snippet += "...";
  return snippet;
}

std::string highlight(std::string_view text, std::string_view term) {
  if (term.empty()) return std::string(text);
  return replaceAll(
      text, term,
      "<font style=\"background-color:#cdfccf;color:red\">" + std::string(term) + "</font>");
}

std::string createContent(PageContext& context, int& currentId) {
  const CatalogSettings& settings = context.settings;
  PageState& state = context.state;
  const Literals& text = literals();

  // 1. The address is read once; every parameter comes from this copy.
  const PageAddress address(context.view.currentAddress());
  const std::string alphabet = address.param("alphabet");
  const std::string showId = address.param("showId");
  const std::string page = address.param("page");
  const std::string backPage = address.param("backPage");
  const bool showIdGiven = showId != "0";
  const bool single = showIdGiven && !state.searching;
  const std::string searchTerm = searchTermOf(context.searchBar);

  // 2. The prayer query.
  CatalogQuery prayers = context.catalog.newCatalogQuery();
  if (alphabet == "1" && currentId != -1) {
    prayers.setSql("Select * from " + settings.prayerTable + " Where 1=2");
  } else if (single) {
    prayers.setSql("Select * from " + settings.prayerTable + " Where " + settings.prayerIdField +
                   "=" + std::to_string(toInteger(showId)));
  } else if (currentId == -1) {
    prayers.setSql(searchSql(settings, state.searchGroupIds));
    prayers.bindText(likePattern(searchTerm));
  } else {
    if (currentId == 0) currentId = 7;
    prayers.setSql("Select * from " + settings.prayerTable + " Where " + settings.prayerGroupField +
                   "=" + std::to_string(currentId) + " order by " + settings.prayerOrder);
  }
  const bool search = currentId == -1;

  // 3. Paging.
  state.pageSize = search ? 25 : 500;
  prayers.open();
  state.totalCount = prayers.recordCount();
  state.pageCount = (state.totalCount + state.pageSize - 1) / state.pageSize;
  if (state.searching) {
    state.currentPage = 1;
  } else {
    state.currentPage = toInteger(page);
    if (state.currentPage == 0) state.currentPage = 1;
  }
  // Counted wide: a page number from the address may be far beyond the list.
  const long long skipped = (static_cast<long long>(state.currentPage) - 1) * state.pageSize;
  prayers.moveBy(
      static_cast<int>(std::clamp<long long>(skipped, 0, std::numeric_limits<int>::max())));

  // 4. Header.
  std::string header;
  if (single || (!search && currentId != 0)) {
    header = createNavigation(context, currentId);
  } else if (search) {
    // The term is the user's own typing: shown as text, never as markup.
    header = text.searchCaption + escapeHtml(searchTerm) + "</font></td>" + text.searchTotal +
             std::to_string(state.totalCount) + "&nbsp;&nbsp;&nbsp;</font></td>";
    if (state.totalCount > 0) {
      header += text.searchPage + std::to_string(state.currentPage) + text.of +
                std::to_string(state.pageCount) + "</font></td>";
    }
    header += "</tr></table>";
  } else {
    header = text.countCaption + std::to_string(state.totalCount) +
             "&nbsp;&nbsp;&nbsp;</font></td>" + text.countPage + std::to_string(state.currentPage) +
             text.of + std::to_string(state.pageCount) + "</font></td>" + "  </tr>" + "</table>";
  }

  // 5. Frame and title.
  std::string content;
  content.reserve(64 * 1024);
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
    content += state.pageTitle;
    content += "</td></tr>";
  }
  content +=
      "<tr><td colspan=\"3\" width=\"100%\" height=\"100%\" style=\"border-right:solid "
      "0px #96914f ; border-left:solid 0px #96914f\">";
  content += "<table border=0><tr><td>";

  // 6. Back to the search results; the value comes from the address, so it is
  // escaped for its attribute.
  if (backPage != "0") {
    content +=
        "<tr><td colspan=\"3\" align=\"left\" valign=\"top\" class=\"Title\" nowrap "
        "style=\"text-align:left;font-family:tahoma;font-size:12px;font-weight:normal\">"
        "<a href=\"?id=-1?page=";
    content += escapeHtml(backPage);
    content += text.backLinkEnd;
  }

  // 7. Rows.
  const bool shorten = search || showIdGiven;
  const std::string backPiece =
      search ? "?backPage=" + escapeHtml(page == "0" ? std::string("1") : page) : std::string();
  const long long firstNumber = skipped;
  for (int k = 1; k <= state.pageSize && !prayers.eof(); ++k) {
    std::string rowText = prayers.fieldText(settings.textField);
    std::string translation = prayers.fieldText(settings.translateField);
    const std::string group = prayers.fieldText(settings.prayerGroupField);
    std::string full;
    if (shorten) {
      full = replaceAllIgnoringCase(rowText, "<br>", " ");
      rowText = highlight(snippetOf(full), searchTerm);
      translation = highlight(translation, searchTerm);
    }
    if (single) {
      content +=
          "<tr><td  align=\"center\" valign=\"top\" nowrap ></td><td colspan=\"2\" "
          "style=\"text-align:right;font-family:tahoma;font-size:10px;font-weight:Bold;"
          "padding:5,5,10,5\" width=\"100%\">";
      content += rowText;
      content += "</td></tr>";
    } else if (search) {
      content +=
          "<tr><td  align=\"center\" valign=\"top\" class=\"translate_small\" nowrap "
          "style=\"text-align:center;font-family:tahoma;font-size:12px;font-weight:normal\">"
          "</td><td colspan=\"2\" class=\"row_translate\" width=\"100%\"><a href=\"?id=";
      content += group;
      content += backPiece;
      content += "\" title=\"";
      content += full;
      content += "\">";
      content += std::to_string(firstNumber + k);
      content += " - ";
      content += rowText;
      content += "</a></td></tr>";
    } else if (translation.empty()) {
      content +=
          "<tr><td  align=\"center\" valign=\"top\" class=\"translate_small\"></td>"
          "<td colspan=\"2\" class=\"translate_small\" width=\"100%\">";
      content += rowText;
      content += "</td></tr>";
    } else {
      content +=
          "<tr><td  align=\"center\" valign=\"top\" class=\"thisTitle\" nowrap "
          "style=\"text-align:center;font-family:tahoma;font-size:12px;font-weight:normal\">"
          "</td><td colspan=\"2\" class=\"row_text\" width=\"100%\">";
      content += rowText;
      content += "</td></tr>";
    }
    if (search) {
      content += "<tr><td colspan=\"3\" class=\"h4\" style=\"padding-right:25px;color:Maroon\">";
      content += translation;
      content += "</td></tr><tr><td colspan=\"3\" style=\"height:15px\"></td></tr>";
    } else {
      content += "<tr><td colspan=\"3\" class=\"row_translate\">";
      content += translation;
      content += "</td></tr>";
    }
    prayers.next();
  }

  // 8. Footnote.
  CatalogQuery footnote = context.catalog.newCatalogQuery();
  footnote.setSql("Select * from " + settings.groupTable + " Where " + settings.groupIdField + "=" +
                  std::to_string(currentId));
  footnote.open();
  content +=
      "<tr><td style=\"padding:10,10,10,10;border-top:dotted 1px Maroon;\" colspan=\"3\" "
      "class=\"feuilleton\">";
  content += replaceAll(footnote.fieldText("feuilleton"), "\n", "<br>");
  content += "</td></tr></td></tr></table></td></tr>";

  // 9. Sub-groups.
  if (!showIdGiven && currentId != 0) {
    CatalogQuery children = context.catalog.newCatalogQuery();
    children.setSql("Select * from " + settings.groupTable + " Where " + settings.fatherIdField +
                    "=" + std::to_string(currentId) + " order by " + settings.groupOrder);
    children.open();
    content +=
        "<tr><td colspan=\"3\">  <table align=\"right\" dir=\"rtl\" cellpadding=5 "
        "cellspacing=5 style=\"border:solid 0px red\">    <tr>";
    for (bool first = true; !children.eof(); first = false) {
      if (!first) content += "</tr><tr>";
      content += "<td align=\"right\" width=\"100%\" class=\"group\"><img src=\"";
      content += settings.dataPath;
      content += "images/folder.gif\">&nbsp;&nbsp;<a class=\"subMenu\" href=\"";
      content += context.indexPath;
      content += "?id=";
      content += children.fieldText(settings.groupIdField);
      content += "\">";
      content += children.fieldText(settings.groupNameField);
      content += "</a></td>";
      children.next();
    }
    content += "    </tr>  </table></td></tr>";
  }

  // 10. Close; the pager goes into its own cell.
  content += "</table><br><br>";
  showPager(context);
  return content;
}

}  // namespace zelvaran
