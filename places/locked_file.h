#pragma once

#include <sys/types.h>

#include <string>

#include "places/file_descriptor.h"

namespace zelvaran {

// A new file of this process's own, locked (flock, exclusive) for as long as
// the object lives, so that a sweep of files left by writers that ended (see
// StaleFile) passes over it whatever process id its name or its owner has.
// The descriptor is close-on-exec: a program started meanwhile neither holds
// the lock nor keeps it past the owner's end.
class LockedFile {
 public:
  // Made as prefix + 8 random hex digits + suffix, with mode (less the umask):
  // O_EXCL passes over any name that exists, a dangling link included. Throws
  // ReaderError starting with what when no name could be made.
  static LockedFile createUnique(const std::string& prefix, const std::string& suffix, mode_t mode,
                                 const std::string& what);

  LockedFile(LockedFile&&) = default;
  LockedFile& operator=(LockedFile&&) = default;

  const std::string& path() const { return path_; }
  int descriptor() const { return file_.get(); }

  // Removes the file while still holding its lock, when its name still leads
  // to it. The lock goes with the object; the name is left otherwise (a file
  // renamed into place is kept).
  void remove() const;

 private:
  LockedFile(std::string path, FileDescriptor file)
      : path_(std::move(path)), file_(std::move(file)) {}

  std::string path_;
  FileDescriptor file_;
};

// Whether descriptor and the name path (not followed, should it be a link)
// are the same file.
bool namesSameFile(int descriptor, const std::string& path);

}  // namespace zelvaran
