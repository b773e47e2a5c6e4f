#pragma once

#include <string>

namespace zelvaran {

// base/zelvaran, the folder of the files that are this user's alone (the page
// files, the caches, the reading store): made with mode 0700 when missing,
// and base with it (each missing part with mode 0700, as the XDG base
// directory rules ask). The folder is checked on the folder opened, so that
// nothing can be swapped in between the check and the open: it must be a
// folder and not a symbolic link, this user's, and closed to group and
// others. One of this user's that group or others can read but not write
// into (0755, as mkdir -p leaves it) is made 0700: nobody else can have put
// anything in it, so it is as good as a new one. One that they can write
// into is refused: what is in it may be theirs. Returns the folder's path;
// throws ReaderError naming the folder and what is wrong.
std::string privateUserFolder(const std::string& base);

}  // namespace zelvaran
