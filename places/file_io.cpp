#include "places/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "places/file_descriptor.h"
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

// A file is as open to others as the folder it is written to: the page
// file's private folder gives 0600, the data folder 0644 (both less the
// umask).
mode_t modeBeside(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : fileName.substr(0, slash);
  struct stat info {};
  const bool privateFolder =
      ::stat(folder.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
  return privateFolder ? 0600 : 0644;
}

// A new file beside fileName under a name nobody can have planted anything
// at: O_EXCL fails on any existing name, a dangling link included.
FileDescriptor createTemporary(const std::string& fileName, std::string& temporaryName) {
  std::random_device random;
  const mode_t mode = modeBeside(fileName);
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    temporaryName = fileName + suffix;
    const int fd =
        ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return FileDescriptor(fd);
    if (errno != EEXIST) fail("Cannot create file", fileName, errno);
  }
  fail("Cannot create file", fileName, EEXIST);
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
  std::string temporaryName;
  FileDescriptor file = createTemporary(fileName, temporaryName);
  try {
    writeAll(file.get(), content, fileName);
    // On disk before it takes the name, so that a crash leaves the old file
    // or the new one, never an empty one.
    if (::fsync(file.get()) != 0) fail("Cannot write file", fileName, errno);
    if (file.close() != 0) fail("Cannot write file", fileName, errno);
    if (::rename(temporaryName.c_str(), fileName.c_str()) != 0) {
      fail("Cannot write file", fileName, errno);
    }
  } catch (...) {
    ::unlink(temporaryName.c_str());
    throw;
  }
}

// Opened without following a link and without waiting (a FIFO would block
// until a writer came); then it must prove to be a regular file.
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
