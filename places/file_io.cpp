#include "places/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "places/file_descriptor.h"
#include "places/locked_file.h"
#include "places/stale_file.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

[[noreturn]] void fail(const char* what, const std::string& fileName, const std::string& why) {
  throw ReaderError(std::string(what) + " " + fileName + ": " + why);
}

[[noreturn]] void fail(const char* what, const std::string& fileName, int error) {
  fail(what, fileName, std::strerror(error));
}

std::string notRegular(mode_t mode) {
  if (S_ISLNK(mode)) return "it is a symbolic link, which is not followed";
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  return "it is not a regular file";
}

// The folder fileName is in.
std::string folderOf(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : fileName.substr(0, slash);
}

// A file is as open to others as the folder it is written to: the page
// file's private folder gives 0600, the data folder 0644 (both less the
// umask).
mode_t modeIn(const std::string& folder) {
  struct stat info {};
  const bool privateFolder =
      ::stat(folder.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
  return privateFolder ? 0600 : 0644;
}

constexpr std::string_view kTemporarySuffix = ".tmp";

// "<name>.<8 hex digits>.tmp": the temporaries writeFile makes for name, and
// nothing else a person may have put beside it.
bool isTemporaryOf(std::string_view candidate, std::string_view name) {
  if (!candidate.starts_with(name) || !candidate.ends_with(kTemporarySuffix)) return false;
  candidate.remove_prefix(name.size());
  candidate.remove_suffix(kTemporarySuffix.size());
  return candidate.size() == 9 && candidate.front() == '.' &&
         std::all_of(candidate.begin() + 1, candidate.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A new file beside fileName under a name nobody can have planted anything
// at (O_EXCL fails on any existing name, a dangling link included), locked
// while it is written. Those a writer killed part-way left beside it, whose
// lock nobody holds, go first.
LockedFile createTemporary(const std::string& fileName) {
  const std::string folder = folderOf(fileName);
  const std::string name = fileName.substr(fileName.rfind('/') + 1);
  removeStaleFiles(folder, [&](const std::string& other) { return isTemporaryOf(other, name); });
  return LockedFile::createUnique(fileName + ".", std::string(kTemporarySuffix), modeIn(folder),
                                  "Cannot create file " + fileName);
}

void writeAll(int fd, const std::string& content, const std::string& fileName) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write file", fileName, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

// Written whole under a temporary name and renamed over the file, so that a
// reader never meets a cut file. Whatever is at the name must be a regular
// file: a symbolic link is never followed, a FIFO or device never opened (an
// open would wait for its other end).
void writeFile(const std::string& fileName, const std::string& content) {
  struct stat info {};
  if (::lstat(fileName.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) fail("Cannot write file", fileName, notRegular(info.st_mode));
  } else if (errno != ENOENT) {
    fail("Cannot write file", fileName, errno);
  }
  const LockedFile file = createTemporary(fileName);
  try {
    writeAll(file.descriptor(), content, fileName);
    // On disk before it takes the name, so that a crash leaves the old file
    // or the new one, never an empty one. Open, and so locked, until renamed:
    // a file closed beforehand could be taken for one a killed writer left.
    if (::fsync(file.descriptor()) != 0) fail("Cannot write file", fileName, errno);
    if (::rename(file.path().c_str(), fileName.c_str()) != 0) {
      fail("Cannot write file", fileName, errno);
    }
  } catch (...) {
    file.remove();
    throw;
  }
}

// Opened without following a link and without waiting (a FIFO would block
// until a writer came); then it must prove to be a regular file.
bool writeFileUnlessSame(const std::string& fileName, const std::string& content) {
  struct stat info {};
  if (::lstat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) == content.size()) {
    try {
      if (readFile(fileName) == content) return false;
    } catch (const ReaderError&) {
      // Unreadable: written anew below, which says what is wrong if anything.
    }
  }
  writeFile(fileName, content);
  return true;
}

std::string readFile(const std::string& fileName) {
  FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    const int error = errno;
    struct stat info {};
    if (error == ELOOP && ::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      fail("Cannot open file", fileName, notRegular(info.st_mode));
    }
    fail("Cannot open file", fileName, error);
  }
  std::string content;
  {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) fail("Cannot read file", fileName, errno);
    if (!S_ISREG(info.st_mode)) fail("Cannot read file", fileName, notRegular(info.st_mode));
    content.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
      const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        fail("Cannot read file", fileName, errno);
      }
      if (got == 0) break;
      content.append(chunk, static_cast<std::size_t>(got));
    }
  }
  return content;
}

bool fileExists(const std::string& fileName) {
  struct stat info {};
  return stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace zelvaran
