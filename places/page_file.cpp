#include "places/page_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "places/user_environment.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

bool isUsableDirectory(const std::string& path) {
  struct stat status {};
  return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &status) == 0 &&
         S_ISDIR(status.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string homeDirectory() {
  const std::string home = userHomeDirectory();
  if (home.empty() || home.front() != '/') {
    throw ReaderError(
        "No private directory for the page file: neither XDG_RUNTIME_DIR, "
        "XDG_CACHE_HOME nor a home directory is set");
  }
  return home;
}

// Creates path with mode 0700 unless it exists.
void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    throw ReaderError("Cannot create the page file directory " + path + ": " +
                      std::strerror(errno));
  }
}

void checkPrivate(const std::string& directory) {
  struct stat status {};
  if (::lstat(directory.c_str(), &status) != 0) {
    throw ReaderError("Cannot examine the page file directory " + directory + ": " +
                      std::strerror(errno));
  }
  if (S_ISLNK(status.st_mode)) {
    throw ReaderError("The page file directory " + directory + " is a symbolic link");
  }
  if (!S_ISDIR(status.st_mode)) {
    throw ReaderError("The page file directory " + directory + " is not a directory");
  }
  if (status.st_uid != ::geteuid()) {
    throw ReaderError("The page file directory " + directory + " belongs to another user");
  }
  if (status.st_mode & 077) {
    throw ReaderError("The page file directory " + directory +
                      " is open to other users (its mode must be 0700)");
  }
}

// A page file's name holds the process id of its reader.
constexpr std::string_view kPagePrefix = "mTemp-";
constexpr std::string_view kPageSuffix = ".html";

// The reader that made a page file of this name, or 0 for another file.
pid_t ownerOf(std::string_view name) {
  if (!name.starts_with(kPagePrefix) || !name.ends_with(kPageSuffix)) return 0;
  name.remove_prefix(kPagePrefix.size());
  pid_t pid = 0;
  for (const char c : name) {
    if (c == '-') return pid;
    if (c < '0' || c > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return 0;
}

// Page files whose reader ended without removing its own (it crashed or was
// killed).
void removeOrphanedPages(const std::string& directory) {
  DIR* folder = ::opendir(directory.c_str());
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder)) {
    const pid_t owner = ownerOf(entry->d_name);
    if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) {
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

}  // namespace

std::string pageFileDirectory() {
  std::string base = environmentValue("XDG_RUNTIME_DIR");
  if (!isUsableDirectory(base)) {
    base = environmentValue("XDG_CACHE_HOME");
    if (base.empty() || base.front() != '/') {
      base = homeDirectory() + "/.cache";
    }
    makeDirectory(base);
  }
  const std::string directory = base + "/zelvaran";
  makeDirectory(directory);
  checkPrivate(directory);
  return directory;
}

PrivatePageFile::PrivatePageFile() {
  const std::string directory = pageFileDirectory();
  removeOrphanedPages(directory);
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%.*s%ld-%08x%.*s", static_cast<int>(kPagePrefix.size()),
                  kPagePrefix.data(), static_cast<long>(::getpid()),
                  static_cast<unsigned>(random()), static_cast<int>(kPageSuffix.size()),
                  kPageSuffix.data());
    const std::string path = directory + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      path_ = path;
      return;
    }
    if (errno != EEXIST) {
      throw ReaderError("Cannot create the page file " + path + ": " + std::strerror(errno));
    }
  }
  throw ReaderError("Cannot create a page file in " + directory + ": every name tried is taken");
}

PrivatePageFile::~PrivatePageFile() { ::unlink(path_.c_str()); }

}  // namespace zelvaran
