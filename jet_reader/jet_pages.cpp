#include "jet_reader/jet_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvaran {
namespace {

// A data page's row table: the row count, then each row's start, the rows
// laid from the page's end backwards, so a row ends where the one before it
// starts. The top bits of a start are flags.
constexpr std::size_t kRowCountOffset = 0x0c;
constexpr unsigned kOffsetMask = 0x1fff;

unsigned uint16At(const unsigned char* page, std::size_t offset) {
  return page[offset] | (page[offset + 1] << 8);
}

}  // namespace

JetPages::JetPages(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && status.st_size >= static_cast<off_t>(kPageSize)) {
    const auto size = static_cast<std::size_t>(status.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      data_ = static_cast<const unsigned char*>(mapped);
      size_ = size;
    }
  }
  ::close(fd);
}

JetPages::~JetPages() {
  if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
}

void JetPages::releaseNowAndThen() {
  constexpr std::size_t kRowsBetweenReleases = 4096;  // at most 16 MB of pages
  if (++rowsSinceRelease_ < kRowsBetweenReleases) return;
  rowsSinceRelease_ = 0;
  // The mapping is private and never written: released pages are read from
  // the file again if they are looked at again.
  ::madvise(const_cast<unsigned char*>(data_), size_, MADV_DONTNEED);
}

std::optional<std::string_view> JetPages::row(std::int32_t pageRow) {
  releaseNowAndThen();
  const auto page = static_cast<std::uint64_t>(static_cast<std::uint32_t>(pageRow) >> 8);
  const unsigned row = static_cast<std::uint32_t>(pageRow) & 0xff;
  if (page >= pageCount()) return std::nullopt;
  const unsigned char* bytes = data_ + page * kPageSize;
  const unsigned start = uint16At(bytes, kRowCountOffset + 2 + 2 * row) & kOffsetMask;
  const unsigned end =
      row == 0 ? kPageSize : uint16At(bytes, kRowCountOffset + 2 * row) & kOffsetMask;
  if (start >= kPageSize || start > end || end > kPageSize) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(bytes) + start, end - start);
}

}  // namespace zelvaran
