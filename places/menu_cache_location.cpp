/*
 * Chooses between a menu page beside the catalogue and one in the user's cache.
 * prepareMenuCacheFile gathers the facts from the disk and the environment, and menuGoesBeside
 * decides from those facts alone. A page beside the catalogue has its path at once. For a cached
 * one the folder is prepared first, and a deferred function later waits for the digest, builds the
 * name and clears out the menus it replaces.
 */
#include "places/menu_cache_location.h"

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <system_error>

#include "places/catalog_location.h"
#include "places/file_fingerprint.h"
#include "places/folder_names.h"
#include "places/private_folder.h"
#include "places/user_environment.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

const char kBesideName[] = "_M.html";

std::string cacheBase(const MenuCacheFacts& facts) {
  return xdgBaseFolder(facts.xdgCacheHome, facts.home, ".cache");
}

// The start of every cache name of one catalogue path.
std::string namePrefix(const std::string& catalogFile) {
  // Hashes the path, not the contents: the prefix stays the same when the catalogue's bytes
  // change, which is how removeUnusedMenus finds its earlier menus.
  return "_M-" + shortFingerprintOf(catalogFile) + "-";
}

// Named by a version that told catalogues apart by size and modification
// time: no version to come reads it.
bool isOlderProgramsMenu(const std::string& name) {
  // After the path hash come two decimal numbers, the second perhaps negative: "-5120-1700000000"
  // or "-5120--3". A current name cannot match, as its 32 hex digits hold no hyphen.
  static const std::regex kOlderName("_M-[0-9a-f]{16}-[0-9]+--?[0-9]+\\.html");
  return std::regex_match(name, kOlderName);
}

void removeUnusedMenus(const std::string& cacheFolder, const std::string& catalogFile,
                       const std::string& kept) {
  const std::string prefix = namePrefix(catalogFile);
  for (const std::string& name : namesIn(cacheFolder)) {
    const bool earlierVersion = name.starts_with(prefix) && name.ends_with(".html");
    // Older names go whichever catalogue they belonged to, while the prefix spares the current
    // menus of other catalogues. kept must be a bare file name, since namesIn gives no folder.
    if ((earlierVersion || isOlderProgramsMenu(name)) && name != kept) {
      ::unlink((cacheFolder + "/" + name).c_str());
    }
  }
}

bool isSameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  const auto canonicalA = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto canonicalB = std::filesystem::weakly_canonical(b, error);
  // Appending an empty component ends both paths in a slash, so "/a/b" and "/a/b/" compare equal.
  return !error && (canonicalA / "").lexically_normal() == (canonicalB / "").lexically_normal();
}

}  // namespace

bool menuGoesBeside(const MenuCacheFacts& facts) {
  // One _M.html per folder: it belongs to the folder's info.dat.
  const bool classicName =
      std::filesystem::path(facts.catalogFile).filename() == std::filesystem::path("info.dat");
  // A page already there is enough, even when the folder takes no new files.
  return classicName && !facts.inInstallTree && (facts.besideExists || facts.folderWritable);
}

std::string menuCacheLocation(const MenuCacheFacts& facts) {
  if (menuGoesBeside(facts)) return folderOf(facts.catalogFile) + kBesideName;
  return cacheBase(facts) + "/zelvaran/" + namePrefix(facts.catalogFile) + facts.fingerprint +
         ".html";
}

MenuCacheFile prepareMenuCacheFile(const std::string& catalogFile,
                                   const CatalogueFingerprint& fingerprint,
                                   const std::string& installedDataDir) {
  MenuCacheFacts facts;
  facts.catalogFile = catalogFile;
  const std::string folder = folderOf(catalogFile);
  facts.besideExists = probePath(folder + kBesideName) == PathKind::file;
  // Creating a file in a folder needs search permission as well as write permission.
  facts.folderWritable = ::access(folder.c_str(), W_OK | X_OK) == 0;
  facts.inInstallTree = isSameFolder(folder, installedDataDir);
  facts.xdgCacheHome = environmentValue("XDG_CACHE_HOME");
  facts.home = userHomeDirectory();
  if (menuGoesBeside(facts)) return MenuCacheFile(menuCacheLocation(facts));

  const std::string base = cacheBase(facts);
  if (base.empty()) {
    throw ReaderError("No folder for the menu cache: neither XDG_CACHE_HOME nor a home is set");
  }
  std::string cacheFolder;
  try {
    cacheFolder = privateUserFolder(base);
  } catch (const ReaderError& refused) {
    throw ReaderError(std::string("No folder for the menu cache: ") + refused.what());
  }
  // The menu is first asked for once the catalogue is open, when its
  // fingerprint has been taken: the start does not wait for it.
  return MenuCacheFile([facts, cacheFolder, fingerprint]() mutable {
    const std::optional<std::string> digest = fingerprint.digest();
    if (!digest) {
      throw ReaderError("The catalogue " + facts.catalogFile +
                        " could not be read to name its menu cache");
    }
    facts.fingerprint = *digest;
    const std::string path = menuCacheLocation(facts);
    // Runs only once the new name is known, so that the menu about to be used is spared.
    removeUnusedMenus(cacheFolder, facts.catalogFile, path.substr(path.rfind('/') + 1));
    return path;
  });
}

}  // namespace zelvaran
