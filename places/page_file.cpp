#include "places/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "places/file_descriptor.h"
#include "places/folder_names.h"
#include "places/private_folder.h"
#include "places/stale_file.h"
#include "places/user_environment.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

bool isUsableDirectory(const std::string& path) {
  struct stat status {};
  return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &status) == 0 &&
         S_ISDIR(status.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

constexpr std::string_view kPagePrefix = "mTemp-";
constexpr std::string_view kPageSuffix = ".html";
constexpr std::string_view kLockSuffix = ".lock";

// "<stem>.html" for the lock file "<stem>.lock".
std::string pageBeside(std::string_view lockName) {
  lockName.remove_suffix(kLockSuffix.size());
  return std::string(lockName) + std::string(kPageSuffix);
}

// The pages of readers that ended without removing them (they crashed or were
// killed), told by their lock files, which nobody holds: each page goes with
// the temporary files its reader was writing it through, before the lock file.
void removeStalePages(const std::string& directory) {
  const std::vector<std::string> names = namesIn(directory);
  for (const std::string& name : names) {
    if (!name.starts_with(kPagePrefix) || !name.ends_with(kLockSuffix)) continue;
    const auto stale = StaleFile::claim(directory + "/" + name);
    if (!stale) continue;
    const std::string page = pageBeside(name);
    stale->remove([&] {
      for (const std::string& other : names) {
        if (other.starts_with(page)) ::unlink((directory + "/" + other).c_str());
      }
    });
  }
}

// A locked lock file whose page could be made beside it, empty and private.
LockedFile lockNewPage(const std::string& directory) {
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "/%.*s%ld-", static_cast<int>(kPagePrefix.size()),
                kPagePrefix.data(), static_cast<long>(::getpid()));
  const std::string what = "Cannot create a page file in " + directory;
  for (int attempt = 0; attempt < 16; ++attempt) {
    LockedFile lock =
        LockedFile::createUnique(directory + prefix, std::string(kLockSuffix), 0600, what);
    const std::string page = pageBeside(lock.path());
    const FileDescriptor file(
        ::open(page.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() >= 0) return lock;
    const int error = errno;
    lock.remove();
    if (error != EEXIST) {
      throw ReaderError("Cannot create the page file " + page + ": " + std::strerror(error));
    }
  }
  throw ReaderError(what + ": every name tried is taken");
}

LockedFile newPageIn(const std::string& directory) {
  removeStalePages(directory);
  return lockNewPage(directory);
}

}  // namespace

std::string pageFileDirectory() {
  std::string base = environmentValue("XDG_RUNTIME_DIR");
  if (!isUsableDirectory(base)) base = userCacheBase();
  if (base.empty()) {
    throw ReaderError(
        "No private folder for the page file: neither XDG_RUNTIME_DIR, "
        "XDG_CACHE_HOME nor a home folder is set");
  }
  try {
    return privateUserFolder(base);
  } catch (const ReaderError& refused) {
    throw ReaderError(std::string("No private folder for the page file: ") + refused.what());
  }
}

PrivatePageFile::PrivatePageFile()
    : lock_(newPageIn(pageFileDirectory())), path_(pageBeside(lock_.path())) {}

// The page first, so that a lock file never outlives its page unlocked.
PrivatePageFile::~PrivatePageFile() {
  ::unlink(path_.c_str());
  lock_.remove();
}

}  // namespace zelvaran
