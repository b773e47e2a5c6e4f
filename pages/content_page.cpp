#include "pages/content_page.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "pages/allowed_markup.h"
#include "pages/breadcrumb.h"
#include "pages/html_text.h"
#include "pages/list_header.h"
#include "pages/plain_text.h"
#include "text/integer_text.h"
#include "text/program_texts.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

using namespace std::string_view_literals;

// The end of the way back to the search results: its words.
std::string backLinkEnd() {
  return "\">" + std::string(programText(ProgramText::BackToResults)) + "</a></td></tr>";
}

// What the request asks for, settled before anything is read.
enum class ListKind { Empty, Single, Search, Group };
struct PageShape {
  ListKind kind = ListKind::Group;
  int groupId = 0;       // the group shown; -1 for the search results
  int prayerId = 0;      // the prayer of a single-prayer list
  int hitId = 0;         // the prayer a search result's link names; 0 for none
  bool single = false;   // one prayer, its text in full ("showId")
  bool search = false;   // the search results
  bool shorten = false;  // rows show a snippet: search results and "showId" lists
  bool showIdGiven = false;
};

// A number from the address that must be a prayer id; anything else is
// ignored, as an unknown id is.
int prayerIdOr0(const std::string& text) {
  if (text == "0") return 0;
  try {
    return toInteger(text);
  } catch (const ReaderError&) {
    return 0;
  }
}

// 1. Which list: the empty list, one prayer, the search results or a group.
PageShape shapeOf(const ContentRequest& request) {
  const PageRequest& address = request.page;
  PageShape shape;
  shape.groupId = request.currentId;
  shape.showIdGiven = address.showId != "0";
  shape.single = shape.showIdGiven && !request.searching;
  if (address.alphabet == "1" && shape.groupId != -1) {
    shape.kind = ListKind::Empty;
  } else if (shape.single) {
    shape.kind = ListKind::Single;
    shape.prayerId = toInteger(address.showId);
  } else if (shape.groupId == -1) {
    shape.kind = ListKind::Search;
  } else if (shape.groupId == 0) {
    shape.groupId = kStartGroupId;
  }
  shape.search = shape.groupId == -1;
  shape.shorten = shape.search || shape.showIdGiven;
  shape.hitId = prayerIdOr0(address.hit);
  return shape;
}

// 2. The page shown of the list. A search result's link names its prayer:
// its group opens at the page that holds it.
Paging pagingOf(Catalog& catalog, const ContentRequest& request, const PageShape& shape) {
  Paging paging;
  paging.pageSize = shape.search ? kSearchPageSize : kGroupPageSize;
  if (request.searching) return paging;
  paging.currentPage = toInteger(request.page.page);
  if (paging.currentPage == 0) paging.currentPage = 1;
  if (shape.kind == ListKind::Group && shape.hitId != 0 && request.page.page == "0") {
    if (const std::optional<int> before = catalog.positionInGroup(shape.groupId, shape.hitId)) {
      paging.currentPage = *before / paging.pageSize + 1;
    }
  }
  return paging;
}

// How many rows come before the page; counted wide, since a page number from
// the address may be far beyond the list.
long long rowsBefore(const Paging& paging) {
  return (static_cast<long long>(paging.currentPage) - 1) * paging.pageSize;
}

// The short lists come whole; a group's rows are read as the page is written
// (see RowWriter), so only its length is read here.
PrayerPage readShortList(Catalog& catalog, const ContentRequest& request, const PageShape& shape,
                         const Paging& paging) {
  const long long offset =
      std::clamp<long long>(rowsBefore(paging), 0, std::numeric_limits<int>::max());
  PrayerPage prayers;
  switch (shape.kind) {
    case ListKind::Empty:
      break;
    case ListKind::Single:
      prayers = catalog.prayer(shape.prayerId, offset, paging.pageSize);
      break;
    case ListKind::Search:
      if (request.searchResults) prayers = request.searchResults(offset, paging.pageSize);
      break;
    case ListKind::Group:
      prayers.totalCount = catalog.prayerCountOfGroup(shape.groupId);
      break;
  }
  return prayers;
}

// 4. The frame, the header and the title, up to where the rows begin.
void appendFrame(std::string& content, const std::string& header, const std::string& title,
                 bool search) {
  content +=
      "<table width=\"100%\" dir=\"rtl\" cellpadding=0 cellspacing=0 "
      "style=\"border:solid 0px silver\">"sv;
  content += "<tr>\t<td colspan=\"3\">"sv;
  content += header;
  content += "  </td></tr>"sv;
  if (search) {
    content += "<tr><td colspan=\"3\" height=\"30px\"></td></tr>"sv;
  } else {
    content +=
        "<tr><td colspan=\"3\" width=\"100%\" height=\"100%\" style=\"padding:10px\" "
        "class=\"thisTitle\">"sv;
    appendAllowedFragment(content, title);
    content += "</td></tr>"sv;
  }
  content +=
      "<tr><td colspan=\"3\" width=\"100%\" height=\"100%\" style=\"border-right:solid "
      "0px #96914f ; border-left:solid 0px #96914f\">"sv;
  content += "<table border=0><tr><td>"sv;
}

// 5. Back to the search results; the value comes from the address, so it is
// escaped for its attribute.
void appendBackLink(std::string& content, const std::string& backPage) {
  if (backPage == "0") return;
  content +=
      "<tr><td colspan=\"3\" align=\"left\" valign=\"top\" class=\"Title\" nowrap "
      "style=\"text-align:left;font-family:tahoma;font-size:12px;font-weight:normal\">"
      "<a href=\"?id=-1?page="sv;
  content += escapeHtml(backPage);
  content += backLinkEnd();
}

// 7. The group's footnote.
void appendFootnote(std::string& content, Catalog& catalog, int groupId) {
  content +=
      "<tr><td style=\"padding:10,10,10,10;border-top:dotted 1px Maroon;\" colspan=\"3\" "
      "class=\"feuilleton\">"sv;
  appendAllowedFragment(content, replaceAll(catalog.footnote(groupId), "\n", "<br>"));
  content += "</td></tr></td></tr></table></td></tr>"sv;
}

// 8. The sub-groups, one link a row, each with the program's folder picture.
void appendSubGroups(std::string& content, Catalog& catalog, int groupId,
                     const ContentRequest& request) {
  content +=
      "<tr><td colspan=\"3\">  <table align=\"right\" dir=\"rtl\" cellpadding=5 "
      "cellspacing=5 style=\"border:solid 0px red\">    <tr>"sv;
  const std::string dataLink = linkPath(request.dataDir);
  bool first = true;
  for (const GroupRow& child : catalog.childGroups(groupId)) {
    if (!first) content += "</tr><tr>"sv;
    first = false;
    content += "<td align=\"right\" width=\"100%\" class=\"group\"><img src=\""sv;
    content += dataLink;
    content += "images/folder.gif\">&nbsp;&nbsp;<a class=\"subMenu\" href=\""sv;
    content += request.indexPath;
    content += "?id="sv;
    content += child.idText;
    content += "\">"sv;
    appendAllowedFragment(content, child.name, MarkupPlace::Link);
    content += "</a></td>"sv;
  }
  content += "    </tr>  </table></td></tr>"sv;
}

// 6. Rows. Catalogue text goes in balanced and through the allow-list (see
// allowed_markup.h), so that no text can close its cell and take the rows
// after it along, or bring anything that is not shown as text.
class RowWriter {
 public:
  RowWriter(std::string& content, const ContentRequest& request, const PageShape& shape,
            long long rowsBefore)
      : content_(content), request_(request), shape_(shape), number_(rowsBefore) {
    const std::string& page = request.page.page;
    if (shape.search) backPiece_ = "?backPage=" + escapeHtml(page == "0" ? std::string("1") : page);
  }

  // Writes the prayer's rows; tells whether it was the "hit" prayer, marked.
  bool append(const PrayerView& prayer) {
    ++number_;
    Texts texts = textsOf(prayer);
    // The window's row menu finds a group page's prayer by its rows' mark.
    const std::string mark = request_.markPrayerRows && !shape_.single && !shape_.search
                                 ? " data-prayer=\"" + std::to_string(prayer.id) + "\""
                                 : std::string();
    appendTextRow(prayer, texts, mark);
    appendTranslationRow(texts.translation(), mark);
    return texts.isHit;
  }

 private:
  // A row's texts as shown: in full, or a snippet where the list shortens
  // them; the search term marked in results and in the "hit" prayer.
  struct Texts {
    std::string_view rawText, rawTranslation;
    std::string flattened;  // the text on one line, for a result's tooltip
    bool marked = false;
    std::string markedText, markedTranslation;
    bool isHit = false;
    std::string_view text() const { return marked ? markedText : rawText; }
    std::string_view translation() const { return marked ? markedTranslation : rawTranslation; }
  };

  std::string highlight(std::string_view html) const {
    return request_.highlight ? request_.highlight(html) : std::string(html);
  }

  Texts textsOf(const PrayerView& prayer) const {
    Texts texts;
    texts.rawText = prayer.text;
    texts.rawTranslation = prayer.translation;
    texts.isHit = shape_.hitId != 0 && !shape_.shorten && prayer.id == shape_.hitId;
    if (shape_.shorten) {
      texts.flattened = flattenedText(prayer.text);
      // A result shows where it matches.
      const std::optional<TextSpan> match = shape_.search && request_.firstMatch
                                                ? request_.firstMatch(texts.flattened)
                                                : std::nullopt;
      texts.markedText = highlight(match ? snippetAround(texts.flattened, *match)
                                         : snippetOfFlattened(texts.flattened));
    } else if (texts.isHit) {
      texts.markedText = highlight(prayer.text);
    } else {
      return texts;
    }
    texts.markedTranslation = highlight(prayer.translation);
    texts.marked = true;
    return texts;
  }

  void appendCell(std::string_view html, std::string_view close,
                  MarkupPlace place = MarkupPlace::Cell) {
    appendAllowedFragment(content_, html, place);
    content_ += close;
  }

  // A group page's row start, with its marks.
  void appendRowOpen(bool isHit, const std::string& mark) {
    content_ += isHit ? "<tr id=\"hit\""sv : "<tr"sv;
    content_ += mark;
    content_ += '>';
  }

  void appendTextRow(const PrayerView& prayer, const Texts& texts, const std::string& mark) {
    if (shape_.single) {
      content_ +=
          "<tr><td  align=\"center\" valign=\"top\" nowrap ></td><td colspan=\"2\" "
          "style=\"text-align:right;font-family:tahoma;font-size:10px;font-weight:Bold;"
          "padding:5,5,10,5\" width=\"100%\">"sv;
      appendCell(texts.text(), "</td></tr>");
    } else if (shape_.search) {
      content_ +=
          "<tr><td  align=\"center\" valign=\"top\" class=\"translate_small\" nowrap "
          "style=\"text-align:center;font-family:tahoma;font-size:12px;font-weight:normal\">"
          "</td><td colspan=\"2\" class=\"row_translate\" width=\"100%\"><a href=\"?id="sv;
      content_ += prayer.groupIdText;
      content_ += backPiece_;
      content_ += "?hit="sv;
      content_ += std::to_string(prayer.id);
      content_ += "\" title=\""sv;
      content_ += escapeHtml(plainTextOf(texts.flattened));
      content_ += "\">"sv;
      content_ += std::to_string(number_);
      content_ += " - "sv;
      appendCell(texts.text(), "</a></td></tr>", MarkupPlace::Link);
    } else if (texts.translation().empty()) {
      appendRowOpen(texts.isHit, mark);
      content_ +=
          "<td  align=\"center\" valign=\"top\" class=\"translate_small\"></td>"
          "<td colspan=\"2\" class=\"translate_small\" width=\"100%\">"sv;
      appendCell(texts.text(), "</td></tr>");
    } else {
      appendRowOpen(texts.isHit, mark);
      content_ +=
          "<td  align=\"center\" valign=\"top\" class=\"thisTitle\" nowrap "
          "style=\"text-align:center;font-family:tahoma;font-size:12px;font-weight:normal\">"
          "</td><td colspan=\"2\" class=\"row_text\" width=\"100%\">"sv;
      appendCell(texts.text(), "</td></tr>");
    }
  }

  void appendTranslationRow(std::string_view translation, const std::string& mark) {
    if (shape_.search) {
      content_ += "<tr><td colspan=\"3\" class=\"h4\" style=\"padding-right:25px;color:Maroon\">"sv;
      appendCell(translation, "</td></tr><tr><td colspan=\"3\" style=\"height:15px\"></td></tr>");
    } else {
      appendRowOpen(false, mark);
      content_ += "<td colspan=\"3\" class=\"row_translate\">"sv;
      appendCell(translation, "</td></tr>");
    }
  }

  std::string& content_;
  const ContentRequest& request_;
  const PageShape& shape_;
  std::string backPiece_;  // a result's way back to this page of the results
  long long number_;       // the number of the row last written
};

}  // namespace

ContentPage buildContentPage(Catalog& catalog, const ContentRequest& request, std::string room) {
  const PageShape shape = shapeOf(request);
  ContentPage result;
  result.title = request.currentTitle;
  result.currentId = shape.groupId;

  // 2. Paging, and the short lists' rows.
  Paging& paging = result.paging;
  paging = pagingOf(catalog, request, shape);
  const PrayerPage prayers = readShortList(catalog, request, shape, paging);
  paging.totalCount = prayers.totalCount;
  paging.pageCount = (paging.totalCount + paging.pageSize - 1) / paging.pageSize;

  // 3. Header: the group's breadcrumb, or the results' or the list's count.
  std::string header;
  if (shape.single || (!shape.search && shape.groupId != 0)) {
    Breadcrumb breadcrumb =
        buildBreadcrumb(catalog, request.indexPath, request.dataDir, shape.groupId);
    if (breadcrumb.title) result.title = std::move(*breadcrumb.title);
    header = std::move(breadcrumb.html);
  } else {
    header = shape.search ? buildSearchHeader(request.searchTerm, request.searchScope, paging)
                          : buildCountHeader(paging);
  }

  std::string& content = result.html;
  content = std::move(room);
  content.clear();
  // Rows are written as they are read, their length unknown: room for a
  // typical row each, so that a page rarely grows (and copies) itself.
  content.reserve(16 * 1024 + 2048 * static_cast<std::size_t>(paging.pageSize));
  appendFrame(content, header, result.title, shape.search);
  appendBackLink(content, request.page.backPage);

  RowWriter rows(content, request, shape, rowsBefore(paging));
  const auto appendRow = [&](const PrayerView& prayer) {
    if (rows.append(prayer)) result.hitShown = true;
  };
  if (shape.kind == ListKind::Group) {
    const long long offset =
        std::clamp<long long>(rowsBefore(paging), 0, std::numeric_limits<int>::max());
    catalog.forEachPrayerOfGroup(shape.groupId, offset, paging.pageSize, appendRow);
  } else {
    for (const PrayerRow& prayer : prayers.rows) appendRow(PrayerView(prayer));
  }
  if (shape.search && paging.totalCount == 0 && request.searchScope) {
    content += buildNothingFoundRow(request.searchTerm);
  }

  appendFootnote(content, catalog, shape.groupId);
  if (!shape.showIdGiven && shape.groupId != 0) {
    appendSubGroups(content, catalog, shape.groupId, request);
  }
  // 9. Close; the pager goes into its own cell.
  content += "</table><br><br>"sv;
  result.pager = buildPager(paging, shape.groupId, request.indexPath);
  return result;
}

}  // namespace zelvaran
