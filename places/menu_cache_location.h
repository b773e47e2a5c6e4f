#pragma once

#include <string>

#include "places/catalogue_fingerprint.h"
#include "places/menu_cache_file.h"

namespace zelvaran {

// What decides where a catalogue's menu cache goes.
struct MenuCacheFacts {
  std::string catalogFile;      // absolute path of the catalogue
  bool besideExists = false;    // _M.html is already in the catalogue's folder
  bool folderWritable = false;  // the catalogue's folder takes new files
  bool inInstallTree = false;   // the catalogue's folder is the installation's data folder
  std::string fingerprint;      // the catalogue's (see CatalogueFingerprint)
  std::string xdgCacheHome;     // $XDG_CACHE_HOME; a relative value counts as unset
  std::string home;             // the user's home folder
};

// For a catalogue named info.dat, _M.html beside it when one is there (an
// author may have edited it) or can be written there; never in the
// installation's own folder, which may be writable to root but must stay as
// the package left it.
bool menuGoesBeside(const MenuCacheFacts& facts);

// The menu beside the catalogue (see menuGoesBeside), else (for a catalogue
// of any other name too: a folder has room for one _M.html, and it is
// info.dat's) ($XDG_CACHE_HOME, else ~/.cache)/zelvaran/
// _M-<path hash>-<fingerprint>.html: a catalogue whose bytes change gets a
// new name and so a new menu.
std::string menuCacheLocation(const MenuCacheFacts& facts);

// menuCacheLocation for the catalogue on disk, whose fingerprint is being
// taken. When the menu goes to the user's cache, that folder is made now
// (see privateUserFolder), and the name is settled when it is first asked
// for, after the fingerprint: then the menus of earlier versions of the same
// catalogue are removed, and those named the way older versions of the
// program named them. Throws ReaderError when the folder cannot be made or
// is refused; the path throws one when the catalogue could not be read.
MenuCacheFile prepareMenuCacheFile(const std::string& catalogFile,
                                   const CatalogueFingerprint& fingerprint,
                                   const std::string& installedDataDir);

}  // namespace zelvaran
