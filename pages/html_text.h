#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// Replaces every occurrence of from by to in one left-to-right pass; inserted
// text is not searched again. Case-sensitive. An empty from changes nothing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// The same, with from's ASCII letters matched in any case.
std::string replaceAllIgnoringCase(std::string_view text, std::string_view from,
                                   std::string_view to);

// Text made safe for element content and quoted attribute values.
std::string escapeHtml(std::string_view text);

}  // namespace zelvaran
