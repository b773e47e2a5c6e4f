#include "places/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "text/reader_error.h"

namespace zelvaran {
namespace {

// The lock of a file just made, unless a sweep took the file meanwhile (it
// could open it between the creation and the lock): then its name is gone or
// about to be, and another is tried.
bool lockWhileNamed(int descriptor, const std::string& path) {
  return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && namesSameFile(descriptor, path);
}

}  // namespace

bool namesSameFile(int descriptor, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

LockedFile LockedFile::createUnique(const std::string& prefix, const std::string& suffix,
                                    mode_t mode, const std::string& what) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
    std::string path = prefix + digits + suffix;
    FileDescriptor file(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (file.get() < 0) {
      if (errno == EEXIST) continue;
      throw ReaderError(what + ": " + std::strerror(errno));
    }
    if (lockWhileNamed(file.get(), path)) return LockedFile(std::move(path), std::move(file));
  }
  throw ReaderError(what + ": every name tried is taken");
}

void LockedFile::remove() const {
  if (file_.get() >= 0 && namesSameFile(file_.get(), path_)) ::unlink(path_.c_str());
}

}  // namespace zelvaran
