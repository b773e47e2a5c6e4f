/*
 * Builds the entries of the search bar's group list in two steps, so that the fixed part is read
 * from the catalogue once and copied behind the group on display.
 */
#include "search/group_lists.h"

#include "text/program_texts.h"

namespace zelvaran {

std::vector<SearchGroupChoice> allGroupChoices(Catalog& catalog) {
  std::vector<SearchGroupChoice> choices;
  choices.push_back({std::string(programText(ProgramText::AllGroups)), -1});
  for (GroupRow& group : catalog.topLevelGroups()) {
    choices.push_back({std::move(group.name), group.id});
  }
  return choices;
}

std::vector<SearchGroupChoice> searchGroupChoices(Catalog& catalog,
                                                  std::optional<int> groupOnDisplay,
                                                  const std::vector<SearchGroupChoice>& allGroups) {
  std::vector<SearchGroupChoice> choices;
  choices.reserve(allGroups.size() + 1);
  if (groupOnDisplay) {
    // A group the catalogue does not find adds no entry. A top-level group on display appears
    // twice, here and among allGroups.
    if (std::optional<GroupRow> group = catalog.group(*groupOnDisplay)) {
      choices.push_back({std::move(group->name), *groupOnDisplay});
    }
  }
  choices.insert(choices.end(), allGroups.begin(), allGroups.end());
  return choices;
}

}  // namespace zelvaran
