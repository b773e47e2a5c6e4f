#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// The fixed text before the menu tree (192 lines) and after it (10 lines), each
// line followed by CR LF. UTF-8.
const std::string& templateHead();
const std::string& templateTail();

// What a page may run, load and reach. Catalogue text is content, not code:
// scripts only from the page's own origin (the program's files: no inline
// script, event-handler attribute or javascript: link runs); styles and
// pictures inline or from there; nothing else, so no fetch, XHR, socket,
// frame, object, font, media or prefetch. No form leaves the page, and no
// <base> redirects its links.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
    "data:; worker-src 'none'; form-action 'none'; base-uri 'none'";

// The head's content security policy line (without its line end), which
// carries kContentSecurityPolicy.
std::string_view contentSecurityPolicyLine();

}  // namespace zelvaran
