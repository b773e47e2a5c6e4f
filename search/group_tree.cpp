#include "search/group_tree.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "catalog/catalog_error.h"
#include "catalog/catalog_query.h"

namespace zelvaran {

std::string findAllChilds(CatalogConnection& catalog, const CatalogSettings& settings,
                          PageState& state, int subtreeRoot) {
  // An explicit stack instead of recursion: a deep or damaged tree can neither
  // overflow the call stack nor loop. Children are pushed in reverse so that
  // they are visited in the order the catalogue returned them.
  std::vector<int> pending{subtreeRoot};
  std::unordered_set<int> seen;
  while (!pending.empty()) {
    const int id = pending.back();
    pending.pop_back();
    if (!seen.insert(id).second) {
      throw ReaderError("The group tree has a cycle: group " + std::to_string(id) +
                        " is reached twice below group " + std::to_string(subtreeRoot));
    }
    state.searchGroupIds += ",";
    state.searchGroupIds += std::to_string(id);

    CatalogQuery children = catalog.newCatalogQuery();
    children.setSql("Select * from " + settings.groupTable + " Where " + settings.fatherIdField +
                    " = " + std::to_string(id));
    children.open();
    std::vector<int> childIds;
    for (; !children.eof(); children.next()) {
      childIds.push_back(children.fieldInteger(settings.groupIdField));
    }
    pending.insert(pending.end(), childIds.rbegin(), childIds.rend());
  }
  return state.searchGroupIds;
}

std::string getAllChilds(CatalogConnection& catalog, const CatalogSettings& settings,
                         PageState& state, int subtreeRoot) {
  std::string ids = findAllChilds(catalog, settings, state, subtreeRoot);
  return ids.empty() ? ids : ids.substr(1);
}

}  // namespace zelvaran
