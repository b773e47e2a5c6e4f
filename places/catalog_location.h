#pragma once

#include <functional>
#include <string>

#include "places/reader_places.h"

namespace zelvaran {

enum class PathKind { missing, file, directory };

// Tells what lies at a path; the search asks nothing else of the file system.
using PathProbe = std::function<PathKind(const std::string& path)>;

// The places a catalogue can come from, in the order they are tried.
enum class CatalogSource { commandLine, environment, besideProgram, userData, installedSample };

// What the search looks at. Folders may or may not end in '/'.
struct CatalogSearch {
  std::string commandLine;       // CATALOGUE or --catalog, absolute; empty when not given
  std::string environment;       // ZELVARAN_CATALOG, absolute; empty when unset
  std::string programDir;        // the executable's folder
  std::string xdgDataHome;       // $XDG_DATA_HOME; a relative value counts as unset
  std::string home;              // the user's home folder
  std::string installedDataDir;  // share/zelvaran of this installation
};

struct FoundCatalog {
  std::string file;
  CatalogSource source;
};

// The catalogue to open: the command line's, else the environment's, else the
// first file of data/info.dat beside the program, the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share, then zelvaran/info.dat) and the
// installed sample. A path the user gave is taken even when nothing is there,
// so that opening it reports that path rather than quietly showing another
// catalogue; a folder stands for the info.dat inside it. Throws ReaderError
// naming the places looked at when none of the last three holds a file.
FoundCatalog locateCatalog(const CatalogSearch& search, const PathProbe& probe);

// The folder of the pages' scripts and images, ending in '/': data/ beside the
// program or the installed data folder, the first that holds the menu scripts
// (else data/ beside the program). Never the catalogue's folder: a catalogue
// someone else made brings its catalogue, not code that the pages would run.
std::string locateResourceDir(const std::string& programDir, const std::string& installedDataDir,
                              const PathProbe& probe);

// The installation's data folder (share/zelvaran/) for a program installed in
// programDir, whether or not it exists.
std::string installedDataDir(const std::string& programDir);

// The program that reads Jet files for a program in programDir: the build
// tree's when that program is part of this build tree, else the one in
// libexec/zelvaran of its installation.
std::string jetReaderProgram(const std::string& programDir);

// The folder of the running executable, ending in '/'; the installation's
// program folder when the system cannot tell it (no /proc).
std::string executableDirectory();

// What lies at path, by stat(2).
PathKind probePath(const std::string& path);

// The places of the program in programDir, searching with this process's
// environment and files: the catalogue (catalogueArgument, empty when none was
// given, may be relative), whose fingerprint starts being taken, the pages'
// folder and the menu cache, whose folder is created when it is the user's
// cache. Throws ReaderError.
ReaderPlaces findReaderPlaces(const std::string& programDir, const std::string& catalogueArgument);

}  // namespace zelvaran
