#pragma once

#include <string>

namespace zelvaran {

// The fixed text before the menu tree (192 lines) and after it (10 lines), each
// line followed by CR LF. windows-1256, apart from six CSS comments in UTF-8.
const std::string& templateHead();
const std::string& templateTail();

}  // namespace zelvaran
