/*
 * Turns a group's ancestry into a one-row table of links, and hands back the group's own name as
 * title.
 */
#include "pages/breadcrumb.h"

#include "catalog/group_tree.h"
#include "pages/allowed_markup.h"
#include "pages/page_address.h"

namespace zelvaran {

Breadcrumb buildBreadcrumb(Catalog& catalog, const std::string& indexPath,
                           const std::string& dataDir, int startId) {
  const std::string separator = "&nbsp; <img src=\"" + linkPath(dataDir) + "images/sep.gif\"> ";
  const std::vector<GroupRow> line = groupAncestry(catalog, startId);
  Breadcrumb breadcrumb;
  std::string links;
  // The ancestry starts at startId and ends at the top, so it is walked backwards.
  for (auto group = line.rbegin(); group != line.rend(); ++group) {
    if (!links.empty()) links += separator;
    links += "<a class=\"abcd\" href=\"" + indexPath + "?id=" + group->idText + "\">";
    appendAllowedFragment(links, group->name, MarkupPlace::Link);
    links += "</a>";
  }
  // Unfiltered here: appendFrame puts it through the allow-list. Without a group, buildContentPage
  // keeps the current title.
  if (!line.empty()) breadcrumb.title = line.front().name;
  breadcrumb.html =
      "<table height=\"100%\" dir=\"rtl\" class=\"h4\" border=\"0\">  <tr>    <td "
      "align=\"right\" width=\"100%\">" +
      links + "</td></tr></table>";
  return breadcrumb;
}

}  // namespace zelvaran
