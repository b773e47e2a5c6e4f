#include "search/group_lists.h"

#include <string>

#include "catalog/catalog_query.h"
#include "catalog/codec.h"

namespace zelvaran {

void fillGroupLists(CatalogConnection& catalog, const CatalogSettings& settings, SearchBar& bar) {
  static const std::string allGroups = codec::fromUtf8("همه گروه ها");
  CatalogQuery query = catalog.newCatalogQuery();
  query.setSql("Select * from " + settings.groupTable + " Where " + settings.fatherIdField +
               " = 0 order by " + settings.groupOrder + " +id");
  query.open();

  bar.groupNames.clear();
  bar.groupIds.clear();
  bar.groupNames.push_back(allGroups);
  bar.groupIds.push_back("-1");
  for (; !query.eof(); query.next()) {
    bar.groupNames.push_back(query.fieldText(settings.groupNameField));
    bar.groupIds.push_back(std::to_string(query.fieldInteger(settings.groupIdField)));
  }
  bar.selectedIndex = 0;
}

}  // namespace zelvaran
