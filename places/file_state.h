#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zelvaran {

// What tells a file changed or replaced without reading it: which file the
// name leads to, its size and modification time.
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  std::int64_t modifiedNs() const {
    return static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
  }
  bool operator==(const FileState& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modifiedNs() == o.modifiedNs();
  }
};

inline FileState fileStateOf(const struct stat& status) {
  return FileState{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

// The state of what path leads to; nothing when there is nothing.
inline std::optional<FileState> fileStateOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return fileStateOf(status);
}

}  // namespace zelvaran
