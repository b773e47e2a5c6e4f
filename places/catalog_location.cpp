/*
 * Works out where a running program finds its catalogue, page resources, helper program and menu
 * cache. findReaderPlaces gathers the environment and the folders into a CatalogSearch, lets
 * locateCatalog choose, and then derives the remaining places from that choice. The two locate
 * functions reach the file system only through the probe passed to them, and probePath is the one
 * used here. Folders are joined as plain strings, so the helpers keep the rule that a folder
 * handed on ends in '/'.
 */
#include "places/catalog_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "places/menu_cache_location.h"
#include "places/user_environment.h"
#include "text/reader_error.h"

#ifndef ZELVARAN_DATA_DIR_FROM_PROGRAM
#define ZELVARAN_DATA_DIR_FROM_PROGRAM "../share/zelvaran"
#endif
#ifndef ZELVARAN_LIBEXEC_DIR_FROM_PROGRAM
#define ZELVARAN_LIBEXEC_DIR_FROM_PROGRAM "../libexec/zelvaran"
#endif

namespace zelvaran {
namespace {

const char kCatalogName[] = "info.dat";
// A folder holding this file has the pages' scripts and images.
const char kResourceMarker[] = "c_config.js";

// Adds the '/' only when it is missing, so "/a" and "/a/" both give "/a/info.dat". An empty folder
// gives the bare name, and an empty name just ends the folder in '/'.
std::string inFolder(std::string folder, const std::string& name) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder + name;
}

// A path the user chose: a folder means the catalogue inside it.
std::string chosenCatalog(const std::string& path, const PathProbe& probe) {
  return probe(path) == PathKind::directory ? inFolder(path, kCatalogName) : path;
}

std::string absolutePath(const std::string& path) {
  // Empty has to stay empty, since locateCatalog reads it as "not given".
  if (path.empty()) return path;
  return std::filesystem::absolute(path).lexically_normal().string();
}

// A folder of the installation that holds a program in programDir, at its
// place relative to programDir, ending in '/'.
std::string installedFolder(const std::string& programDir, const char* fromProgram) {
  // Joining with "" ends the path in '/', and normalizing folds the "..": "/usr/bin" with
  // "../share/zelvaran" becomes "/usr/share/zelvaran/". This is done on the text alone, so the
  // folder need not exist.
  return (std::filesystem::path(inFolder(programDir, fromProgram)) / "")
      .lexically_normal()
      .string();
}

}  // namespace

FoundCatalog locateCatalog(const CatalogSearch& search, const PathProbe& probe) {
  if (!search.commandLine.empty()) {
    return {chosenCatalog(search.commandLine, probe), CatalogSource::commandLine};
  }
  if (!search.environment.empty()) {
    return {chosenCatalog(search.environment, probe), CatalogSource::environment};
  }
  // The empty test must come first, as front() needs at least one character.
  const bool dataHomeSet = !search.xdgDataHome.empty() && search.xdgDataHome.front() == '/';
  const std::string dataHome =
      dataHomeSet ? search.xdgDataHome : inFolder(search.home, ".local/share");
  const std::vector<FoundCatalog> places = {
      {inFolder(search.programDir, "data/info.dat"), CatalogSource::besideProgram},
      {inFolder(dataHome, "zelvaran/info.dat"), CatalogSource::userData},
      {inFolder(search.installedDataDir, kCatalogName), CatalogSource::installedSample},
  };
  std::string looked;
  for (const FoundCatalog& place : places) {
    // A folder that happens to be named info.dat does not count here, unlike a path the user
    // chose, and the search goes on.
    if (probe(place.file) == PathKind::file) return place;
    looked += (looked.empty() ? "" : ", ") + place.file;
  }
  throw ReaderError(
      "No catalogue found: give one on the command line or in ZELVARAN_CATALOG (looked for " +
      looked + ")");
}

std::string locateResourceDir(const std::string& programDir, const std::string& installedDataDir,
                              const PathProbe& probe) {
  const std::string besideProgram = inFolder(programDir, "data/");
  for (const std::string& folder : {besideProgram, inFolder(installedDataDir, "")}) {
    if (probe(folder + kResourceMarker) == PathKind::file) return folder;
  }
  return besideProgram;
}

std::string installedDataDir(const std::string& programDir) {
  return installedFolder(programDir, ZELVARAN_DATA_DIR_FROM_PROGRAM);
}

std::string jetReaderProgram(const std::string& programDir) {
#ifdef ZELVARAN_BUILD_DIR
  // A folder that cannot be resolved (not visible to this user) counts as
  // outside the build tree.
  const auto resolved = [](const std::string& folder) -> std::optional<std::string> {
    std::error_code error;
    const auto path = std::filesystem::weakly_canonical(folder, error);
    if (error || path.empty()) return std::nullopt;
    // Both folders end in '/' so that the prefix test below compares whole names: "/src/build/" is
    // no prefix of "/src/build-old/bin/".
    return (path / "").lexically_normal().string();
  };
  const std::optional<std::string> buildDir = resolved(ZELVARAN_BUILD_DIR);
  const std::optional<std::string> program = resolved(programDir);
  if (buildDir && program && program->starts_with(*buildDir)) return ZELVARAN_JET_READER_IN_BUILD;
#endif
  return installedFolder(programDir, ZELVARAN_LIBEXEC_DIR_FROM_PROGRAM) + "zelvaran-jet-reader";
}

std::string executableDirectory() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without /proc, where an installed program lives: never the working
  // folder, which may be a catalogue's and hold anything.
  if (error) return ZELVARAN_INSTALLED_PROGRAM_DIR "/";
  return program.parent_path().string() + "/";
}

PathKind probePath(const std::string& path) {
  struct stat status {};
  // stat follows symbolic links, so a dangling link is missing, as is a path that may not be
  // searched. Whatever exists and is no folder counts as a file.
  if (::stat(path.c_str(), &status) != 0) return PathKind::missing;
  if (S_ISDIR(status.st_mode)) return PathKind::directory;
  return PathKind::file;
}

ReaderPlaces findReaderPlaces(const std::string& programDir, const std::string& catalogueArgument) {
  CatalogSearch search;
  search.commandLine = absolutePath(catalogueArgument);
  search.environment = absolutePath(environmentValue("ZELVARAN_CATALOG"));
  search.programDir = programDir;
  search.xdgDataHome = environmentValue("XDG_DATA_HOME");
  search.home = userHomeDirectory();
  search.installedDataDir = installedDataDir(programDir);
  // Throws when nothing is found, before a fingerprint is begun or the menu cache prepared.
  const FoundCatalog found = locateCatalog(search, probePath);

  ReaderPlaces places;
  places.dataDir = locateResourceDir(programDir, search.installedDataDir, probePath);
  places.catalogFile = found.file;
  // Set before the menu cache file is prepared, which is given this same fingerprint.
  places.catalogueFingerprint = CatalogueFingerprint::of(found.file);
  places.menuCacheFile =
      prepareMenuCacheFile(found.file, places.catalogueFingerprint, search.installedDataDir);
  return places;
}

}  // namespace zelvaran
