#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvaran {

// The pages of a Jet 4 file, mapped read-only, and the rows they hold, read
// in place: a memo's pieces are read here rather than through libmdb, which
// reads each of their pages from the file again (a seek, a read and a size
// check each time).
class JetPages {
 public:
  // Maps the file at path; an empty map when it cannot (rows are then never
  // found).
  explicit JetPages(const std::string& path);
  ~JetPages();
  JetPages(const JetPages&) = delete;
  JetPages& operator=(const JetPages&) = delete;

  std::uint64_t pageCount() const { return size_ / kPageSize; }
  // The bytes of the row that pageRow names (its page times 256 plus its
  // number on the page); nothing when the page or the row is not there. The
  // bytes stay valid while the pages are.
  std::optional<std::string_view> row(std::int32_t pageRow);

  static constexpr std::size_t kPageSize = 4096;

 private:
  // Pages read are let go now and then: each is read about once, and kept
  // they would count towards this process's memory as the whole file.
  void releaseNowAndThen();

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t rowsSinceRelease_ = 0;
};

}  // namespace zelvaran
