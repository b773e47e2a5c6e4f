#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// How many levels of groups the menu shows; deeper groups are reached through
// their parents' pages and sub-group lists.
constexpr int kMenuDepth = 32;

// Writes the entries of the group menu's list, the one way an entry is
// written: a list item holding a link to the group's page, named by the
// group's name, and, for a group with entries below it, a list of those.
// Entries deeper than kMenuDepth levels are passed over, their calls still
// made.
class MenuListWriter {
 public:
  explicit MenuListWriter(std::string& list) : list_(list) {}

  // An entry of the group idText, named by catalogue HTML (through the
  // allow-list, see allowed_markup.h); hasChildren: entries follow before its
  // leaveGroup.
  void enterGroup(std::string_view idText, std::string_view name, bool hasChildren);
  void leaveGroup(bool hasChildren);

 private:
  std::string& list_;
  int level_ = 0;  // of the entry entered last and not yet left; the top is 1
};

// The menu page: template head, the menu's scripts and the list with id
// "Menu1" holding the entries (just the entries unless withScripts), template
// tail, every backslash turned into a slash. The placeholders
// "[[:app_dir:]]" and "[[:index_path:]]" are left for the start page to
// resolve.
std::string menuPageOf(std::string_view entries, bool withScripts = true);

}  // namespace zelvaran
