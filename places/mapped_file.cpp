#include "places/mapped_file.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "text/reader_error.h"

namespace zelvaran {

MappedFile::MappedFile(int fd, std::size_t size) : size_(size) {
  if (size == 0) return;
  // Writable but private: a reader that wrote by mistake would change its own
  // copy of a page, never the file or another reader's view of it.
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) {
    throw ReaderError(std::string("Cannot map a cache file: ") + std::strerror(errno));
  }
  data_ = static_cast<std::byte*>(data);
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(data_, size_);
}

}  // namespace zelvaran
