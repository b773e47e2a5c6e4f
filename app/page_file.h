#pragma once

#include <string>

namespace zelvaran {

// The page file that the start page is written to and the browser loads:
// "mTemp.html" in a private per-user directory (mode 0700) under
// $XDG_RUNTIME_DIR, else under the user's cache directory. Never a guessable
// name in a shared directory. Throws ReaderError when no such directory can be
// made safely.
std::string pageFilePath();

}  // namespace zelvaran
