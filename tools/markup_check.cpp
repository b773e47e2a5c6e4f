/*
 * Runs the catalogue's values through the allow-list that the pages use and reports what it would
 * take out. The walk covers the groups first and the prayers after them, passing each value to one
 * checker that writes to the stream and counts its lines. Values that lose nothing leave no trace,
 * so a count of 0 means that nothing was removed.
 */
#include "tools/markup_check.h"

#include <string>
#include <vector>

#include "pages/html_text.h"

namespace zelvaran {
namespace {

// Adds nothing for an empty list, so text gets a "; " only between kinds that are present:
// "elements script" becomes "elements script; attributes onclick, id".
void appendNames(std::string& text, const char* kind, const std::vector<std::string>& names) {
  if (names.empty()) return;
  if (!text.empty()) text += "; ";
  text += kind;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += i == 0 ? " " : ", ";
    text += names[i];
  }
}

// Writes the line of one value, when the list takes anything out of it.
class ValueChecker {
 public:
  explicit ValueChecker(std::ostream& out) : out_(out) {}

  void check(const std::string& what, std::string_view value, MarkupPlace place) {
    MarkupRemovals removals;
    // Only the removals matter here; the call's result is ignored.
    allowedFragment(value, place, &removals);
    if (removals.empty()) return;
    out_ << what << ": " << describeRemovals(removals) << "\n";
    ++lines_;
  }

  int lines() const { return lines_; }

 private:
  std::ostream& out_;
  int lines_ = 0;
};

}  // namespace

std::string describeRemovals(const MarkupRemovals& removals) {
  std::string text;
  appendNames(text, "elements", removals.elements);
  appendNames(text, "attributes", removals.attributes);
  appendNames(text, "style properties", removals.styleProperties);
  // No names to list in this case, so a fixed phrase stands for them.
  if (removals.shownAsText) {
    if (!text.empty()) text += "; ";
    text += "all markup, shown as text";
  }
  return text;
}

int checkCatalogueMarkup(Catalog& catalog, std::ostream& out) {
  ValueChecker checker(out);
  for (const GroupRow& group : catalog.allGroups()) {
    const std::string what = "group " + group.idText;
    checker.check(what + ", name", group.name, MarkupPlace::MenuEntry);
    // The page writes the footnote's line breaks as "<br>".
    checker.check(what + ", footnote", replaceAll(catalog.footnote(group.id), "\n", "<br>"),
                  MarkupPlace::Cell);
  }
  catalog.forEachPrayer([&](const PrayerView& prayer) {
    const std::string what = "prayer " + std::to_string(prayer.id);
    checker.check(what + ", text", prayer.text, MarkupPlace::Cell);
    checker.check(what + ", translation", prayer.translation, MarkupPlace::Cell);
    return true;
  });
  return checker.lines();
}

}  // namespace zelvaran
