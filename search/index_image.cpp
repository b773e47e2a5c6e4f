#include "search/index_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "text/reader_error.h"

namespace zelvaran {
namespace {

constexpr std::array<char, 8> kMagic = {'Z', 'V', 'I', 'N', 'D', 'E', 'X', '\n'};
constexpr std::uint32_t kVersion = 1;

// The parts in the order they lie in the file.
enum Part { kText, kEnds, kMarks, kMarkEnds, kPairs, kPostings, kByteCounts, kGroups, kPositions };
constexpr std::uint32_t kParts = 9;

struct Header {
  std::array<char, 8> magic;
  std::uint32_t version;
  std::uint32_t parts;
  std::array<std::uint64_t, kParts> bytes;
};
static_assert(std::is_trivially_copyable_v<Header> && sizeof(Header) % 8 == 0);
static_assert(std::is_trivially_copyable_v<AlefMark> && std::is_trivially_copyable_v<PairList>);
static_assert(sizeof(std::size_t) == 8, "offsets are stored as 64-bit values");

std::uint64_t padded(std::uint64_t bytes) { return (bytes + 7) & ~std::uint64_t{7}; }

class FileWriter {
 public:
  explicit FileWriter(const std::string& path)
      : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC)) {
    if (fd_ < 0) fail();
  }
  ~FileWriter() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void write(const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t written = ::write(fd_, at, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        fail();
      }
      at += written;
      size -= static_cast<std::size_t>(written);
    }
  }
  void pad(std::size_t bytes) {
    static const char zeros[8] = {};
    write(zeros, padded(bytes) - bytes);
  }
  void close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail();
  }

 private:
  [[noreturn]] void fail() const {
    throw ReaderError("Cannot write the search index " + path_ + ": " + std::strerror(errno));
  }
  std::string path_;
  int fd_;
};

template <class T>
void writePart(FileWriter& out, std::span<const T> part) {
  out.write(part.data(), part.size_bytes());
  out.pad(part.size_bytes());
}

// A mark is written with its padding zeroed, so that equal indexes give equal
// files.
void writeMarks(FileWriter& out, std::span<const AlefMark> marks) {
  std::vector<AlefMark> chunk;
  for (std::size_t at = 0; at < marks.size(); at += chunk.size()) {
    const std::size_t count = std::min<std::size_t>(4096, marks.size() - at);
    chunk.resize(count);
    std::memset(static_cast<void*>(chunk.data()), 0, count * sizeof(AlefMark));
    for (std::size_t i = 0; i < count; ++i) {
      chunk[i].at = marks[at + i].at;
      chunk[i].onCarrier = marks[at + i].onCarrier;
    }
    out.write(chunk.data(), count * sizeof(AlefMark));
  }
  out.pad(marks.size_bytes());
}

template <class T>
std::span<const T> viewOf(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const T*>(bytes.data()), bytes.size() / sizeof(T)};
}

// The ends and mark ends rise within the text and the marks, and each mark
// lies in its document and reads as a mark. The text itself is not read: its
// pages are mapped in only as searches need them.
bool corpusFits(const FoldedCorpus::Parts& c, std::span<const std::byte> markBytes) {
  const std::size_t n = c.ends.size();
  if (c.markEnds.size() != n) return false;
  if (n == 0) return c.text.empty() && c.marks.empty();
  if (c.ends[n - 1] >= c.text.size() || c.text.size() != c.ends[n - 1] + 1) return false;
  std::uint64_t begin = 0;
  std::uint64_t firstMark = 0;
  for (std::size_t d = 0; d < n; ++d) {
    const std::uint64_t end = c.ends[d];
    if (end < begin || end >= c.text.size()) return false;
    if (c.markEnds[d] < firstMark || c.markEnds[d] > c.marks.size()) return false;
    for (std::uint64_t m = firstMark; m < c.markEnds[d]; ++m) {
      const std::byte* mark = markBytes.data() + m * sizeof(AlefMark);
      std::uint64_t markAt = 0;
      std::memcpy(&markAt, mark + offsetof(AlefMark, at), sizeof markAt);
      const auto carrier = static_cast<unsigned>(mark[offsetof(AlefMark, onCarrier)]);
      if (markAt < begin || markAt > end || carrier > 1) return false;
    }
    begin = end + 1;
    firstMark = c.markEnds[d];
  }
  return firstMark == c.marks.size();
}

// The pairs rise and each list lies in the postings, whose last byte ends a
// number, so that no list is read past them.
bool pairsFit(std::span<const PairList> pairs, std::span<const std::uint8_t> postings) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const PairList& list = pairs[i];
    if (i > 0 && pairs[i - 1].pair >= list.pair) return false;
    if (list.offset > postings.size() || list.bytes > postings.size() - list.offset) return false;
  }
  return postings.empty() || postings.back() < 0x80;
}

bool fitsTogether(const IndexImage& image, std::span<const std::byte> markBytes) {
  const std::size_t n = image.index.corpus.ends.size();
  return image.groupOf.size() == n && image.positionOf.size() == n &&
         image.index.byteCounts.size() == 256 && corpusFits(image.index.corpus, markBytes) &&
         pairsFit(image.index.pairs, image.index.postings);
}

}  // namespace

void writeIndexImage(const IndexImage& image, const std::string& path) {
  const FoldedCorpus::Parts& corpus = image.index.corpus;
  Header header{kMagic, kVersion, kParts, {}};
  header.bytes = {corpus.text.size(),
                  corpus.ends.size_bytes(),
                  corpus.marks.size_bytes(),
                  corpus.markEnds.size_bytes(),
                  image.index.pairs.size_bytes(),
                  image.index.postings.size_bytes(),
                  image.index.byteCounts.size_bytes(),
                  image.groupOf.size_bytes(),
                  image.positionOf.size_bytes()};
  FileWriter out(path);
  out.write(&header, sizeof header);
  writePart(out, std::span<const char>(corpus.text.data(), corpus.text.size()));
  writePart(out, corpus.ends);
  writeMarks(out, corpus.marks);
  writePart(out, corpus.markEnds);
  writePart(out, image.index.pairs);
  writePart(out, image.index.postings);
  writePart(out, image.index.byteCounts);
  writePart(out, image.groupOf);
  writePart(out, image.positionOf);
  out.close();
}

std::optional<IndexImage> readIndexImage(std::span<const std::byte> bytes) {
  Header header{};
  if (bytes.size() < sizeof header ||
      reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(std::uint64_t) != 0) {
    return std::nullopt;
  }
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.magic != kMagic || header.version != kVersion || header.parts != kParts) {
    return std::nullopt;
  }
  std::array<std::span<const std::byte>, kParts> parts;
  std::uint64_t at = sizeof header;
  for (std::uint32_t p = 0; p < kParts; ++p) {
    if (header.bytes[p] > bytes.size() - at) return std::nullopt;
    parts[p] = bytes.subspan(at, header.bytes[p]);
    at += padded(header.bytes[p]);
    if (at > bytes.size()) return std::nullopt;
  }
  if (at != bytes.size()) return std::nullopt;
  const std::array<std::size_t, kParts> widths = {1, 8, sizeof(AlefMark), 8, sizeof(PairList), 1, 8,
                                                  4, 8};
  for (std::uint32_t p = 0; p < kParts; ++p) {
    if (parts[p].size() % widths[p] != 0) return std::nullopt;
  }
  IndexImage image;
  image.index.corpus.text =
      std::string_view(reinterpret_cast<const char*>(parts[kText].data()), parts[kText].size());
  image.index.corpus.ends = viewOf<std::uint64_t>(parts[kEnds]);
  image.index.corpus.marks = viewOf<AlefMark>(parts[kMarks]);
  image.index.corpus.markEnds = viewOf<std::uint64_t>(parts[kMarkEnds]);
  image.index.pairs = viewOf<PairList>(parts[kPairs]);
  image.index.postings = viewOf<std::uint8_t>(parts[kPostings]);
  image.index.byteCounts = viewOf<std::uint64_t>(parts[kByteCounts]);
  image.groupOf = viewOf<std::int32_t>(parts[kGroups]);
  image.positionOf = viewOf<std::int64_t>(parts[kPositions]);
  if (!fitsTogether(image, parts[kMarks])) return std::nullopt;
  return image;
}

}  // namespace zelvaran
