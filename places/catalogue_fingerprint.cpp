/*
 * Opens a catalogue, checks on the open descriptor that it is a regular file, and leaves the
 * hashing to a thread whose result digest() waits for. A refused file gets a future that already
 * holds nothing, so taken() is true for it as well.
 */
#include "places/catalogue_fingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "places/file_descriptor.h"
#include "places/file_fingerprint.h"

namespace zelvaran {

CatalogueFingerprint CatalogueFingerprint::of(const std::string& path) {
  CatalogueFingerprint fingerprint;
  // The lambda below shares ownership, which keeps the descriptor open after this function
  // returns.
  auto file =
      std::make_shared<FileDescriptor>(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (file->get() < 0 || ::fstat(file->get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    std::promise<std::optional<std::string>> none;
    none.set_value(std::nullopt);
    fingerprint.digest_ = none.get_future().share();
    return fingerprint;
  }
  // Both the state and the digest come from the one descriptor, so they describe the same file
  // even if the name is replaced meanwhile.
  fingerprint.file_ = fileStateOf(status);
  fingerprint.digest_ = std::async(std::launch::async, [file]() -> std::optional<std::string> {
                          const auto read = fingerprintOf(file->get());
                          if (!read) return std::nullopt;
                          return read->digest;
                        }).share();
  return fingerprint;
}

std::optional<std::string> CatalogueFingerprint::digest() const {
  if (!taken()) return std::nullopt;
  return digest_.get();
}

}  // namespace zelvaran
