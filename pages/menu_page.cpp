#include "pages/menu_page.h"

#include "catalog/group_tree.h"

namespace zelvaran {
namespace {

// Hands each group of the walk to the menu's writer. Groups deeper than the
// menu shows are walked too (a cycle among them still stops the reader) but
// not written: a browser takes minutes over lists nested thousands deep, and
// those groups are reached through their parents' pages.
class MenuTreeVisitor : public GroupTreeVisitor {
 public:
  explicit MenuTreeVisitor(std::string& entries) : writer_(entries) {}

  void enterGroup(const GroupRow& group, bool hasChildren) override {
    writer_.enterGroup(group.idText, group.name, hasChildren);
  }
  void leaveGroup(const GroupRow&, bool hasChildren) override { writer_.leaveGroup(hasChildren); }

 private:
  MenuListWriter writer_;
};

}  // namespace

std::string buildMenuPage(Catalog& catalog, int parentId) {
  std::string entries;
  MenuTreeVisitor visitor(entries);
  walkGroupTree(catalog, parentId, SiblingOrder::Menu, visitor);
  return menuPageOf(entries, parentId == 0);
}

}  // namespace zelvaran
