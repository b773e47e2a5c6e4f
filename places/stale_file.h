#pragma once

#include <functional>
#include <optional>
#include <string>

#include "places/file_descriptor.h"

namespace zelvaran {

// A file whose lock nobody held when it was claimed: the writer that made it
// (see LockedFile) has ended without removing it, however it ended and in
// whatever process-id namespace it ran. Claiming holds the lock, so that the
// file's writer, should it be making the file just then, gives up that name.
class StaleFile {
 public:
  // The regular file at path, locked; nothing when it is in use (locked by
  // another), missing or not a regular file.
  static std::optional<StaleFile> claim(const std::string& path);

  // Removes the file, first calling removeCompanions, when its name still
  // leads to the file locked; false, with nothing removed, when the name now
  // leads elsewhere. The lock goes with the object.
  bool remove(const std::function<void()>& removeCompanions = {}) const;

 private:
  StaleFile(std::string path, FileDescriptor file)
      : path_(std::move(path)), file_(std::move(file)) {}

  std::string path_;
  FileDescriptor file_;
};

// Removes every stale file in folder whose name selects.
void removeStaleFiles(const std::string& folder,
                      const std::function<bool(const std::string& name)>& selects);

}  // namespace zelvaran
