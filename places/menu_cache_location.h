#pragma once

#include <cstdint>
#include <string>

namespace zelvaran {

// What decides where a catalogue's menu cache goes.
struct MenuCacheFacts {
  std::string catalogFile;      // absolute path of the catalogue
  bool besideExists = false;    // _M.html is already in the catalogue's folder
  bool folderWritable = false;  // the catalogue's folder takes new files
  bool inInstallTree = false;   // the catalogue's folder is the installation's data folder
  std::uintmax_t size = 0;      // the catalogue's size in bytes
  std::int64_t mtimeNs = 0;     // and its modification time, ns since the epoch
  std::string xdgCacheHome;     // $XDG_CACHE_HOME; a relative value counts as unset
  std::string home;             // the user's home folder
};

// For a catalogue named info.dat, _M.html beside it when one is there (an
// author may have edited it) or can be written there; never in the
// installation's own folder, which may be writable to root but must stay as
// the package left it. Otherwise, and for a catalogue of any other name (a
// folder has room for one _M.html, and it is info.dat's),
// ($XDG_CACHE_HOME, else ~/.cache)/zelvaran/_M-<path hash>-<size>-<mtime>.html:
// a catalogue that changes gets a new name and so a new menu.
std::string menuCacheLocation(const MenuCacheFacts& facts);

// menuCacheLocation for the catalogue on disk. When the cache goes to the
// user's cache folder, creates that folder (the zelvaran part with mode 0700)
// and removes the menus of earlier versions of the same catalogue. Throws
// ReaderError when the folder cannot be made.
std::string prepareMenuCacheFile(const std::string& catalogFile,
                                 const std::string& installedDataDir);

}  // namespace zelvaran
