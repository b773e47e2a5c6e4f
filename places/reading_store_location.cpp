#include "places/reading_store_location.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "catalog/reading_store.h"
#include "places/file_descriptor.h"
#include "places/user_environment.h"

namespace zelvaran {
namespace {

constexpr std::size_t kFingerprintBlock = 64 * 1024;

ReadingStoreError unavailable(const std::string& what) {
  return ReadingStoreError(ReadingStoreError::Kind::Unavailable, what);
}

// Reads up to size bytes at offset; false on a read error.
bool readBlock(int fd, off_t offset, std::size_t size, std::vector<unsigned char>& block) {
  block.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, block.data() + done, size - done, offset + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  block.resize(done);
  return true;
}

}  // namespace

std::string readingStoreLocation(const std::string& xdgDataHome, const std::string& home) {
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/') {
    return xdgDataHome + "/zelvaran/reading.sqlite";
  }
  if (home.empty() || home.front() != '/') return {};
  return home + "/.local/share/zelvaran/reading.sqlite";
}

std::string prepareReadingStoreFile() {
  const std::string path =
      readingStoreLocation(environmentValue("XDG_DATA_HOME"), userHomeDirectory());
  if (path.empty()) throw unavailable("No place for the reading store: no XDG_DATA_HOME, no home");
  const std::string folder = folderOf(path);
  const std::string base = folder.substr(0, folder.size() - std::string("zelvaran/").size());
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (error) throw unavailable("Cannot create the folder " + base + ": " + error.message());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw unavailable("Cannot create the folder " + folder + ": " + std::strerror(errno));
  }
  return path;
}

std::string catalogueFingerprint(const std::string& catalogFile) {
  // Not blocking, and only a regular file: a FIFO would wait for a writer,
  // a device might never end.
  const FileDescriptor file(::open(catalogFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return {};
  struct stat status {};
  std::vector<unsigned char> head;
  std::vector<unsigned char> tail;
  bool read = ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
              readBlock(file.get(), 0, kFingerprintBlock, head);
  const off_t size = status.st_size;
  if (read && size > off_t(kFingerprintBlock)) {
    const off_t tailStart =
        std::max<off_t>(off_t(kFingerprintBlock), size - off_t(kFingerprintBlock));
    read = readBlock(file.get(), tailStart, std::size_t(size - tailStart), tail);
  }
  if (!read) return {};
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, head.data(), gssize(head.size()));
  g_checksum_update(checksum, tail.data(), gssize(tail.size()));
  const std::string digest = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  const long long mtimeNs =
      static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  return std::to_string(size) + "-" + std::to_string(mtimeNs) + "-" + digest;
}

std::string setAsideDamagedStore(const std::string& storeFile, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string target = storeFile + ".damaged-" + stamp;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(target, error); ++n) {
    target = storeFile + ".damaged-" + stamp + "-" + std::to_string(n);
  }
  if (::rename(storeFile.c_str(), target.c_str()) != 0) {
    throw unavailable("Cannot move the damaged reading store aside: " +
                      std::string(std::strerror(errno)));
  }
  // The journal files belong to the damaged store: they go with it, and a new
  // store must not meet them.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string journal = storeFile + suffix;
    if (std::filesystem::exists(journal, error))
      ::rename(journal.c_str(), (target + suffix).c_str());
  }
  return target;
}

}  // namespace zelvaran
