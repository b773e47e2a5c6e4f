#include "search/group_lists.h"

namespace zelvaran {

std::vector<SearchGroupChoice> searchGroupChoices(Catalog& catalog,
                                                  std::optional<int> groupOnDisplay) {
  static const std::string allGroups = "همه گروه ها";
  std::vector<SearchGroupChoice> choices;
  if (groupOnDisplay) {
    if (std::optional<GroupRow> group = catalog.group(*groupOnDisplay)) {
      choices.push_back({std::move(group->name), *groupOnDisplay});
    }
  }
  choices.push_back({allGroups, -1});
  for (GroupRow& group : catalog.topLevelGroups()) {
    choices.push_back({std::move(group.name), group.id});
  }
  return choices;
}

}  // namespace zelvaran
