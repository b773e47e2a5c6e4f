#include "places/stale_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "places/folder_names.h"
#include "places/locked_file.h"

namespace zelvaran {

// Not blocking: a FIFO planted under such a name is not waited on.
std::optional<StaleFile> StaleFile::claim(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    return std::nullopt;
  }
  return StaleFile(path, std::move(file));
}

// The name is checked after the lock is held: between the open and the lock
// its owner may have removed it, and a new writer taken the name.
bool StaleFile::remove(const std::function<void()>& removeCompanions) const {
  if (!namesSameFile(file_.get(), path_)) return false;
  if (removeCompanions) removeCompanions();
  return ::unlink(path_.c_str()) == 0;
}

void removeStaleFiles(const std::string& folder,
                      const std::function<bool(const std::string& name)>& selects) {
  for (const std::string& name : namesIn(folder)) {
    if (!selects(name)) continue;
    if (const auto stale = StaleFile::claim(folder + "/" + name)) stale->remove();
  }
}

}  // namespace zelvaran
