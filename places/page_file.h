#pragma once

#include <string>

#include "places/locked_file.h"

namespace zelvaran {

// The private folder of the page files that the browser shows:
// $XDG_RUNTIME_DIR/zelvaran when that directory is set and usable, else the
// user's cache directory ($XDG_CACHE_HOME or ~/.cache)/zelvaran, made and
// checked by privateUserFolder. Any characters may stand in the path: links
// carry it escaped (see linkPath). Throws ReaderError saying what is wrong:
// the reader cannot show a page anywhere else.
std::string pageFileDirectory();

// The page file of one running reader: "mTemp-<pid>-<random>.html" in the
// private folder, made empty with O_EXCL so that no other reader (and no link
// planted there) holds the name. The page is rewritten by renaming new files
// over it, so what marks it in use is its lock file beside it,
// "mTemp-<pid>-<random>.lock", locked for the object's life. A new page file
// first removes the pages (and their writers' temporaries) whose lock file is
// no longer locked: their readers ended without removing them. The pid only
// tells a person whose page it was; a reader in another pid namespace may
// show another. This one goes with the object.
class PrivatePageFile {
 public:
  PrivatePageFile();  // throws ReaderError
  ~PrivatePageFile();
  PrivatePageFile(const PrivatePageFile&) = delete;
  PrivatePageFile& operator=(const PrivatePageFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  LockedFile lock_;
  std::string path_;
};

}  // namespace zelvaran
