#pragma once

#include <future>
#include <optional>
#include <string>

#include "places/file_state.h"

namespace zelvaran {

// What tells one catalogue from another for all that the reader keeps of it
// (its cache, its menu's name, its entries in the reading store): the
// fingerprint of all its bytes (see file_fingerprint.h). Taken once per
// start, on a thread of its own from the moment the catalogue is found, so
// that nothing waits for it before it is needed; copies share it, and the
// last copy waits for the thread when it goes.
class CatalogueFingerprint {
 public:
  // None taken: no file, no digest.
  CatalogueFingerprint() = default;

  // Starts fingerprinting the file at path. Not blocking: a file that cannot
  // be opened, or is not a regular file (a FIFO would wait for a writer), has
  // none at once.
  static CatalogueFingerprint of(const std::string& path);

  bool taken() const { return digest_.valid(); }
  // The file as it was when it was opened to be read; nothing when it could
  // not be.
  const std::optional<FileState>& fileState() const { return file_; }
  // Waits for the digest (32 hex digits); nothing when the file could not be
  // read.
  std::optional<std::string> digest() const;

 private:
  std::optional<FileState> file_;
  std::shared_future<std::optional<std::string>> digest_;
};

}  // namespace zelvaran
