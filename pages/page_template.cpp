#include "pages/page_template.h"

#include <string>
#include <string_view>

namespace zelvaran {
namespace {

// The fixed text before the menu tree and after it, from template/head.html
// and template/tail.html, each line ended by CR LF. The six Persian CSS
// comments of the head are kept as UTF-8 bytes on purpose: they never show,
// and the page has always carried them that way.
constexpr unsigned char kHead[] = {
#include "head.html.inc"
};
constexpr unsigned char kTail[] = {
#include "tail.html.inc"
};

}  // namespace

std::string_view contentSecurityPolicyLine() {
  static const std::string line = "\t<META HTTP-EQUIV=\"Content-Security-Policy\" CONTENT=\"" +
                                  std::string(kContentSecurityPolicy) + "\">";
  return line;
}

const std::string& templateHead() {
  static const std::string text(reinterpret_cast<const char*>(kHead), sizeof kHead);
  return text;
}

const std::string& templateTail() {
  static const std::string text(reinterpret_cast<const char*>(kTail), sizeof kTail);
  return text;
}

}  // namespace zelvaran
