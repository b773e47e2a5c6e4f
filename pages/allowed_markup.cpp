#include "pages/allowed_markup.h"

#include <algorithm>
#include <optional>

#include "pages/html_fragment.h"
#include "pages/html_text.h"
#include "pages/html_tree.h"
#include "text/ascii_text.h"

namespace zelvaran {
namespace {

constexpr std::string_view kTagBlanks = " \t\n\f\r";

void addOnce(std::vector<std::string>& names, std::string name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

void addAll(MarkupRemovals& to, const MarkupRemovals& from) {
  for (const std::string& name : from.elements) addOnce(to.elements, name);
  for (const std::string& name : from.attributes) addOnce(to.attributes, name);
  for (const std::string& name : from.styleProperties) addOnce(to.styleProperties, name);
  to.shownAsText = to.shownAsText || from.shownAsText;
}

// The text of a start tag that is part of none of the attributes the parser
// kept: an attribute written a second time, which the parser passes over.
// Empty when the tag holds only its name and those attributes.
std::string_view strayInStartTag(const GumboElement& element) {
  const std::string_view tag = viewOf(element.original_tag);
  std::size_t at = 1 + tagNameOf(tag, false).size();
  const auto strayBefore = [&](std::size_t end, std::string_view blanks) {
    const std::size_t first = tag.find_first_not_of(blanks, at);
    return first < end ? tag.substr(first, end - first) : std::string_view();
  };
  const std::string nameBlanks = std::string(kTagBlanks) + "/";
  const std::string valueBlanks = std::string(kTagBlanks) + "=";
  for (unsigned int i = 0; i < element.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    const std::string_view name = viewOf(attribute->original_name);
    if (name.empty()) return tag.substr(at);
    const std::size_t nameAt = name.data() - tag.data();
    if (nameAt < at || nameAt >= tag.size()) return tag.substr(at);
    if (const std::string_view stray = strayBefore(nameAt, nameBlanks); !stray.empty()) {
      return stray;
    }
    at = nameAt + name.size();
    // An attribute without a value has its name for its value's text.
    const std::string_view value = viewOf(attribute->original_value);
    if (value.empty() || value.data() == name.data()) continue;
    const std::size_t valueAt = value.data() - tag.data();
    if (valueAt < at || valueAt >= tag.size()) return tag.substr(at);
    if (const std::string_view stray = strayBefore(valueAt, valueBlanks); !stray.empty()) {
      return stray;
    }
    at = valueAt + value.size();
  }
  return strayBefore(tag.size() - 1, nameBlanks);
}

std::string attributeNameIn(std::string_view stray) {
  return toAsciiLower(stray.substr(0, stray.find_first_of(" \t\n\f\r=/>")));
}

// Writes a balanced value's tree back with what the list keeps: kept
// elements with their own tags (written anew when an attribute goes), text
// and comments as written, and records what goes.
class AllowListWriter {
 public:
  AllowListWriter(std::string& out, std::string_view source, MarkupPlace place,
                  MarkupRemovals& removals)
      : out_(out), source_(source), place_(place), removals_(removals) {}

  WalkStep enter(const GumboNode& element) {
    // An element the parser made (a table's body, say) has no tags to write.
    if (element.v.element.original_tag.length == 0) {
      kept_.push_back(false);
      return WalkStep::Into;
    }
    const std::string name = elementName(element);
    // SVG and MathML draw by rules of their own, and may hold HTML again.
    const ElementFate fate = element.v.element.tag_namespace == GUMBO_NAMESPACE_HTML
                                 ? elementFate(name, place_)
                                 : ElementFate::Drop;
    if (fate == ElementFate::Drop) {
      addOnce(removals_.elements, name);
      return WalkStep::Over;
    }
    kept_.push_back(fate == ElementFate::Keep);
    if (fate == ElementFate::Unwrap) {
      addOnce(removals_.elements, name);
    } else {
      appendStartTag(element, name);
    }
    return WalkStep::Into;
  }

  bool leave(const GumboNode& element) {
    if (kept_.back()) out_ += viewOf(element.v.element.original_end_tag);
    kept_.pop_back();
    return true;
  }

  bool text(const GumboNode& node) {
    const std::string_view original = viewOf(node.v.text.original_text);
    // Text that now stands beside other text could make a tag with it.
    const bool plain = node.type == GUMBO_NODE_COMMENT || original.find('<') == npos;
    out_ += plain ? std::string(original) : escapeHtml(node.v.text.text);
    return true;
  }

 private:
  static constexpr std::size_t npos = std::string_view::npos;

  void appendStartTag(const GumboNode& element, const std::string& name) {
    const GumboElement& e = element.v.element;
    std::string attributes;
    bool asWritten = true;
    for (unsigned int i = 0; i < e.attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(e.attributes.data[i]);
      std::vector<std::string> properties;
      const std::optional<std::string> value =
          allowedAttributeValue(name, attribute->name, attribute->value, properties);
      for (const std::string& property : properties) {
        addOnce(removals_.styleProperties, property);
      }
      if (!value) {
        // A style that lost every property goes without a word of its own.
        if (properties.empty()) addOnce(removals_.attributes, attribute->name);
        asWritten = false;
        continue;
      }
      asWritten = asWritten && *value == attribute->value;
      attributes += ' ';
      attributes += attribute->name;
      attributes += "=\"";
      attributes += escapeHtml(*value);
      attributes += '"';
    }
    if (const std::string_view stray = strayInStartTag(e); !stray.empty()) {
      addOnce(removals_.attributes, attributeNameIn(stray));
      asWritten = false;
    }
    const std::string_view written = viewOf(e.original_tag);
    if (asWritten) {
      out_ += written;
    } else {
      out_ += '<';
      out_ += tagNameOf(written, false);
      out_ += attributes;
      out_ += '>';
    }
    appendDroppedNewline(element);
  }

  // The parser drops a line break right after "<pre>": one the value has
  // there stays, or the text would lose a line of its own.
  void appendDroppedNewline(const GumboNode& element) {
    if (!isHtmlElement(element, GUMBO_TAG_PRE)) return;
    const GumboStringPiece& tag = element.v.element.original_tag;
    const std::size_t after = tag.data + tag.length - source_.data();
    if (source_.substr(after).starts_with("\r\n")) {
      out_ += "\r\n";
    } else if (after < source_.size() && (source_[after] == '\n' || source_[after] == '\r')) {
      out_ += source_[after];
    }
  }

  std::string& out_;
  std::string_view source_;
  MarkupPlace place_;
  MarkupRemovals& removals_;
  std::vector<bool> kept_;  // for each element entered and not yet left
};

// A balanced value written through the list; removals gets what went.
std::string throughTheList(std::string_view balanced, MarkupPlace place, MarkupRemovals& removals) {
  const HtmlTree page = HtmlTree::ofPageCell(balanced);
  const GumboNode* cell = page.cell();
  if (!cell) {
    removals.shownAsText = true;
    return escapeHtml(balanced);
  }
  std::string out;
  out.reserve(balanced.size());
  AllowListWriter writer(out, page.source(), place, removals);
  walkHtmlTree(*cell, writer);
  return out;
}

// What the list would take out of a value that is not balanced, read as a
// cell's content.
MarkupRemovals removalsFromTheValue(std::string_view html, MarkupPlace place) {
  const HtmlTree tree = HtmlTree::ofFragment(html, GUMBO_TAG_TD);
  MarkupRemovals removals;
  std::string unused;
  AllowListWriter writer(unused, tree.source(), place, removals);
  walkHtmlTree(tree.root(), writer);
  return removals;
}

// Whether html, balanced, holds nothing the list takes out.
bool isAllowedAsWritten(std::string_view html, MarkupPlace place) {
  if (!isBalancedFragment(html)) return false;
  MarkupRemovals removals;
  throughTheList(html, place, removals);
  return removals.empty();
}

void appendThroughTheList(std::string& out, std::string_view html, MarkupPlace place,
                          MarkupRemovals* report) {
  if (isPlainBalancedText(html)) {
    out += html;
    return;
  }
  std::string balanced;
  const FragmentForm form = appendBalancedFragment(balanced, html);
  if (form == FragmentForm::AsText) {
    out += balanced;
    if (report) report->shownAsText = true;
    return;
  }
  // The balancing leaves out some of what the list would have taken (a
  // noscript, say): the report names it as the value has it.
  if (report && form == FragmentForm::Rewritten) addAll(*report, removalsFromTheValue(html, place));
  MarkupRemovals removals;
  std::string allowed = throughTheList(balanced, place, removals);
  if (removals.empty()) {
    out += balanced;
    return;
  }
  // What went may have held the rest together.
  if (!isAllowedAsWritten(allowed, place)) {
    allowed = escapeHtml(html);
    removals.shownAsText = true;
  }
  out += allowed;
  if (report) addAll(*report, removals);
}

}  // namespace

std::string allowedFragment(std::string_view html, MarkupPlace place, MarkupRemovals* removals) {
  std::string out;
  appendThroughTheList(out, html, place, removals);
  return out;
}

void appendAllowedFragment(std::string& out, std::string_view html, MarkupPlace place) {
  appendThroughTheList(out, html, place, nullptr);
}

}  // namespace zelvaran
