#include "pages/breadcrumb.h"

#include <algorithm>
#include <vector>

#include "browser/address.h"
#include "catalog/catalog_error.h"
#include "catalog/catalog_query.h"

namespace zelvaran {

std::string createNavigation(PageContext& context, int startId) {
  const CatalogSettings& settings = context.settings;
  PageState& state = context.state;
  std::vector<int> visited;
  std::string title;
  bool startFound = false;
  int id = startId;
  for (;;) {
    const std::string separator =
        state.breadcrumb.empty() ? std::string()
                                 : "&nbsp; <img src=\"" + settings.dataPath + "images/sep.gif\"> ";
    CatalogQuery query = context.catalog.newCatalogQuery();
    query.setSql("Select * from " + settings.groupTable + " Where " + settings.groupIdField +
                 " = " + std::to_string(id));
    query.open();
    if (query.recordCount() <= 0) break;
    const std::string idText = query.fieldText(settings.groupIdField);
    const std::string parentText = query.fieldText(settings.fatherIdField);
    const std::string name = query.fieldText(settings.groupNameField);
    state.breadcrumb = "<a class=\"abcd\" href=\"" + context.indexPath + "?id=" + idText + "\">" +
                       name + "</a>" + separator + state.breadcrumb;
    if (!startFound) {
      startFound = true;
      title = name;
    }
    visited.push_back(id);
    const int parent = toInteger(parentText);
    if (parent <= 0) break;
    if (std::find(visited.begin(), visited.end(), parent) != visited.end()) {
      throw ReaderError("The group tree has a cycle: group " + std::to_string(parent) +
                        " is among its own parents");
    }
    id = parent;
  }
  // The starting group's name wins, as the walk sets the title last for it.
  if (startFound) state.pageTitle = title;
  return "<table height=\"100%\" dir=\"rtl\" class=\"h4\" border=\"0\">  <tr>    <td "
         "align=\"right\" width=\"100%\">" +
         state.breadcrumb + "</td></tr></table>";
}

}  // namespace zelvaran
