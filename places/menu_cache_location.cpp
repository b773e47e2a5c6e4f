#include "places/menu_cache_location.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "places/catalog_location.h"
#include "places/user_environment.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

const char kBesideName[] = "_M.html";

std::string cacheBase(const MenuCacheFacts& facts) {
  if (!facts.xdgCacheHome.empty() && facts.xdgCacheHome.front() == '/') return facts.xdgCacheHome;
  return facts.home + "/.cache";
}

// The start of every cache name of one catalogue path.
std::string namePrefix(const std::string& catalogFile) {
  gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(catalogFile.data()), catalogFile.size());
  const std::string prefix = "_M-" + std::string(digest, 16) + "-";
  g_free(digest);
  return prefix;
}

bool isSameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  const auto canonicalA = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto canonicalB = std::filesystem::weakly_canonical(b, error);
  return !error && (canonicalA / "").lexically_normal() == (canonicalB / "").lexically_normal();
}

void makeFolder(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
    throw ReaderError("Cannot create the menu cache folder " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

std::string menuCacheLocation(const MenuCacheFacts& facts) {
  const std::string folder = folderOf(facts.catalogFile);
  // One _M.html per folder: it belongs to the folder's info.dat.
  const bool classicName =
      std::filesystem::path(facts.catalogFile).filename() == std::filesystem::path("info.dat");
  if (classicName && !facts.inInstallTree && (facts.besideExists || facts.folderWritable)) {
    return folder + kBesideName;
  }
  return cacheBase(facts) + "/zelvaran/" + namePrefix(facts.catalogFile) +
         std::to_string(facts.size) + "-" + std::to_string(facts.mtimeNs) + ".html";
}

std::string prepareMenuCacheFile(const std::string& catalogFile,
                                 const std::string& installedDataDir) {
  MenuCacheFacts facts;
  facts.catalogFile = catalogFile;
  const std::string folder = folderOf(catalogFile);
  facts.besideExists = probePath(folder + kBesideName) == PathKind::file;
  facts.folderWritable = ::access(folder.c_str(), W_OK | X_OK) == 0;
  facts.inInstallTree = isSameFolder(folder, installedDataDir);
  struct stat status {};
  if (::stat(catalogFile.c_str(), &status) == 0) {
    facts.size = static_cast<std::uintmax_t>(status.st_size);
    facts.mtimeNs =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  }
  facts.xdgCacheHome = environmentValue("XDG_CACHE_HOME");
  facts.home = userHomeDirectory();

  const std::string path = menuCacheLocation(facts);
  if (path == folder + kBesideName) return path;

  const std::string base = cacheBase(facts);
  if (base.empty() || base.front() != '/') {
    throw ReaderError("No folder for the menu cache: neither XDG_CACHE_HOME nor a home is set");
  }
  std::error_code error;
  std::filesystem::create_directories(base, error);
  // Its own reason: a read-only home must not be reported as the missing
  // folder that the next step would then meet.
  if (error) {
    throw ReaderError("Cannot create the menu cache folder " + base + ": " + error.message());
  }
  const std::string cacheFolder = base + "/zelvaran";
  makeFolder(cacheFolder, 0700);

  // Menus of earlier versions of this catalogue are of no further use.
  const std::string prefix = namePrefix(catalogFile);
  const std::string keep = path.substr(path.rfind('/') + 1);
  for (const auto& entry : std::filesystem::directory_iterator(cacheFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(".html") && name != keep) {
      std::filesystem::remove(entry.path(), error);
    }
  }
  return path;
}

}  // namespace zelvaran
