#include "pages/menu_page.h"

#include <string_view>

#include "catalog/group_tree.h"
#include "pages/allowed_markup.h"
#include "pages/html_text.h"
#include "pages/page_template.h"

namespace zelvaran {
namespace {

constexpr std::string_view kMenuHead =
    "<script type=\"text/javascript\" src=\"[[:app_dir:]]c_config.js\"></script>\n"
    "<script type=\"text/javascript\" src=\"[[:app_dir:]]c_smartmenus.js\"></script>\n"
    "<ul id=\"Menu1\" class=\"MM\">";

// Writes each group as a list item, a group with children holding them in a
// nested list, down to kMenuDepth levels. Deeper groups are walked (a cycle
// among them still stops the reader) but not written: a browser takes minutes
// over lists nested thousands deep, and those groups are reached through
// their parents' pages.
class MenuListWriter : public GroupTreeVisitor {
 public:
  explicit MenuListWriter(std::string& tree) : tree_(tree) {}

  void enterGroup(const GroupRow& group, bool hasChildren) override {
    const int level = ++level_;
    if (level > kMenuDepth) return;
    // A name is catalogue HTML: kept to its attribute and its span.
    tree_ += "\n<li><a title=\"";
    tree_ += attributeText(group.name);
    tree_ += "\" href=\"[[:index_path:]]?id=";
    tree_ += group.idText;
    tree_ += "\"><span class=\"hidden\">";
    appendAllowedFragment(tree_, group.name, MarkupPlace::MenuEntry);
    tree_ += "</span></a>";
    if (hasChildren && level < kMenuDepth) tree_ += "<ul>";
  }

  void leaveGroup(const GroupRow&, bool hasChildren) override {
    const int level = level_--;
    if (level > kMenuDepth) return;
    if (hasChildren && level < kMenuDepth) tree_ += "\n</ul>";
    tree_ += "</li>";
  }

 private:
  std::string& tree_;
  int level_ = 0;  // of the group entered last and not yet left; the top is 1
};

}  // namespace

std::string buildMenuPage(Catalog& catalog, int parentId) {
  std::string tree;
  if (parentId == 0) tree = kMenuHead;
  MenuListWriter writer(tree);
  walkGroupTree(catalog, parentId, SiblingOrder::Menu, writer);
  tree += "\n</ul>";
  return replaceAll(templateHead() + tree + templateTail(), "\\", "/");
}

}  // namespace zelvaran
