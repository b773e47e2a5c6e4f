#pragma once

#include <cstddef>
#include <span>

namespace zelvaran {

// A whole file mapped read-only into memory, unmapped with the object. The
// mapping is private: the bytes stay as they were mapped even if the file is
// renamed over or removed meanwhile.
class MappedFile {
 public:
  // Maps size bytes of the open file fd (which may be closed afterwards);
  // throws ReaderError when it cannot.
  MappedFile(int fd, std::size_t size);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const std::byte> bytes() const { return {data_, size_}; }

 private:
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace zelvaran
