/*
 * Writes a search index to a file and reads it back as views into its bytes. The writer puts down
 * a blank header, streams the text of each document as it comes, and keeps the rest in memory
 * until finish, which must come after the last addDocument. The true header goes in last, so a
 * file left before that step is refused by readIndexImage. The reader copies only the header, cuts
 * the bytes into parts by its lengths, and returns the views once bounds and order have been
 * checked.
 */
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

#include "search/arabic_fold.h"
#include "search/pair_lists.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

constexpr std::array<char, 8> kMagic = {'Z', 'V', 'I', 'N', 'D', 'E', 'X', '\n'};
// The reader accepts this number alone, so a change of layout needs a new one.
constexpr std::uint32_t kVersion = 1;

// The parts in the order they lie in the file.
enum Part { kText, kEnds, kMarks, kMarkEnds, kPairs, kPostings, kByteCounts, kGroups, kPositions };
// Must equal the number of values in Part; the lengths in finish and the widths in readIndexImage
// follow the same order.
constexpr std::uint32_t kParts = 9;

// The size is 8 + 4 + 4 + 9 * 8 = 88 bytes, a multiple of eight, so the text that follows starts
// aligned.
struct Header {
  std::array<char, 8> magic;
  std::uint32_t version;
  std::uint32_t parts;
  std::array<std::uint64_t, kParts> bytes;
};
static_assert(std::is_trivially_copyable_v<Header> && sizeof(Header) % 8 == 0);
// Both types go to the file as raw bytes and are read there in place, which only trivially
// copyable types allow.
static_assert(std::is_trivially_copyable_v<AlefMark> && std::is_trivially_copyable_v<PairList>);
static_assert(sizeof(std::size_t) == 8, "offsets are stored as 64-bit values");

// Rounds up to a multiple of eight: 13 gives 16, 16 stays 16 and 0 stays 0.
std::uint64_t padded(std::uint64_t bytes) { return (bytes + 7) & ~std::uint64_t{7}; }

// The file written through a buffer: a document's text is a few hundred bytes.
class FileWriter {
 public:
  // Without O_CREAT the file must already exist; its old content is cut off, and a path whose last
  // part is a symbolic link is refused.
  explicit FileWriter(const std::string& path)
      : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC)) {
    if (fd_ < 0) fail();
    buffer_.reserve(kBuffer);
  }
  // Bytes still in the buffer are dropped here, not written: only close() completes the file.
  ~FileWriter() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void write(const void* data, std::size_t size) {
    // Flushing before a large piece goes straight out keeps the bytes in order, and the buffer
    // never grows past kBuffer.
    if (buffer_.size() + size > kBuffer) flush();
    if (size >= kBuffer) {
      writeOut(static_cast<const char*>(data), size);
    } else {
      buffer_.append(static_cast<const char*>(data), size);
    }
  }
  // Takes the length of the part, not the place in the file. That is enough because each part
  // starts at a multiple of eight; 13 bytes get 3 zeros.
  void pad(std::size_t bytes) {
    static const char zeros[8] = {};
    write(zeros, padded(bytes) - bytes);
  }
  void writeAt(off_t offset, const void* data, std::size_t size) {
    // In a small index the blank header may still be in the buffer; flushed later, it would follow
    // the other bytes at the wrong time and place.
    flush();
    if (::pwrite(fd_, data, size, offset) != static_cast<ssize_t>(size)) fail();
  }
  void close() {
    flush();
    const int fd = fd_;
    // Cleared before the call, so that the destructor does not close the descriptor again when
    // fail throws.
    fd_ = -1;
    if (::close(fd) != 0) fail();
  }

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 20;

  void flush() {
    writeOut(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  void writeOut(const char* at, std::size_t size) {
    while (size > 0) {
      // A write may take only part of the bytes, so the loop goes on from where it stopped; one
      // interrupted by a signal is tried again.
      const ssize_t written = ::write(fd_, at, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        fail();
      }
      at += written;
      size -= static_cast<std::size_t>(written);
    }
  }
  [[noreturn]] void fail() const {
    // The message reads errno, so nothing that may change it should run between the failed call
    // and this.
    throw ReaderError("Cannot write the search index " + path_ + ": " + std::strerror(errno));
  }
  std::string path_;
  int fd_;
  std::string buffer_;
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
    // Copying in chunks bounds the extra memory: 10000 marks go out as 4096, 4096 and 1808.
    const std::size_t count = std::min<std::size_t>(4096, marks.size() - at);
    chunk.resize(count);
    std::memset(static_cast<void*>(chunk.data()), 0, count * sizeof(AlefMark));
    for (std::size_t i = 0; i < count; ++i) {
      // Field by field, since copying a whole mark could bring its padding along.
      chunk[i].at = marks[at + i].at;
      chunk[i].onCarrier = marks[at + i].onCarrier;
    }
    out.write(chunk.data(), count * sizeof(AlefMark));
  }
  out.pad(marks.size_bytes());
}

template <class T>
std::span<const T> viewOf(std::span<const std::byte> bytes) {
  // Relies on the caller for alignment and for a length that is a multiple of sizeof(T).
  return {reinterpret_cast<const T*>(bytes.data()), bytes.size() / sizeof(T)};
}

// The ends and mark ends rise within the text and the marks, and each mark
// lies in its document and reads as a mark. The text itself is not read: its
// pages are mapped in only as searches need them.
bool corpusFits(const FoldedCorpus::Parts& c, std::span<const std::byte> markBytes) {
  const std::size_t n = c.ends.size();
  if (c.markEnds.size() != n) return false;
  if (n == 0) return c.text.empty() && c.marks.empty();
  // The last end is the place of the closing NUL, one byte before the end of the text. Documents
  // of 5 and 3 bytes give ends 5 and 9 and a text of 10. The first test also keeps the + 1 from
  // wrapping.
  if (c.ends[n - 1] >= c.text.size() || c.text.size() != c.ends[n - 1] + 1) return false;
  std::uint64_t begin = 0;
  std::uint64_t firstMark = 0;
  for (std::size_t d = 0; d < n; ++d) {
    const std::uint64_t end = c.ends[d];
    // An end equal to begin is an empty document and is allowed.
    if (end < begin || end >= c.text.size()) return false;
    if (c.markEnds[d] < firstMark || c.markEnds[d] > c.marks.size()) return false;
    for (std::uint64_t m = firstMark; m < c.markEnds[d]; ++m) {
      // Read as bytes, not as an AlefMark, because a bool holding anything but 0 or 1 must not be
      // loaded.
      const std::byte* mark = markBytes.data() + m * sizeof(AlefMark);
      std::uint64_t markAt = 0;
      std::memcpy(&markAt, mark + offsetof(AlefMark, at), sizeof markAt);
      const auto carrier = static_cast<unsigned>(mark[offsetof(AlefMark, onCarrier)]);
      // A mark may stand at end itself, after the last character of its document.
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
    // Subtracting after the first test avoids a sum that could wrap: with 100 bytes of postings,
    // offset 90 and length 20 fail as 20 > 10.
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

struct IndexImageWriter::State {
  explicit State(const std::string& path) : out(path) {}
  FileWriter out;
  // Counts the text without padding, and so is also the offset at which the next document begins.
  std::uint64_t textBytes = 0;
  std::string folded;  // the document being added
  std::vector<AlefMark> documentMarks;
  std::vector<std::uint64_t> ends;
  std::vector<AlefMark> marks;  // offsets into the whole text
  std::vector<std::uint64_t> markEnds;
  std::vector<std::int32_t> groups;
  std::vector<std::int64_t> positions;
  std::array<std::uint64_t, 256> byteCounts{};
  PairListBuilder pairs;
};

IndexImageWriter::IndexImageWriter(const std::string& path)
    : state_(std::make_unique<State>(path)) {
  const Header placeholder{};
  state_->out.write(&placeholder, sizeof placeholder);
}

// Defined here, where State is a complete type, as unique_ptr needs to delete it.
IndexImageWriter::~IndexImageWriter() = default;

void IndexImageWriter::addDocument(std::span<const std::string_view> fields, std::int32_t group,
                                   std::int64_t position) {
  State& s = *state_;
  const auto document = static_cast<DocumentId>(s.ends.size());
  s.folded.clear();
  s.documentMarks.clear();
  // The fields as FoldedCorpus joins them: NUL between, NUL after.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) s.folded.push_back('\0');
    appendFolded(fields[i], s.folded, s.documentMarks);
  }
  const std::uint64_t base = s.textBytes;
  // From offsets in the document to offsets in the whole text: with base 200, a mark at 7 moves to
  // 207. The view below carries the same base, so both agree.
  for (AlefMark& mark : s.documentMarks) mark.at += base;
  s.pairs.addDocument(document, FoldedView{s.folded, s.documentMarks, base});
  // Which bytes are rare, from a sample of the documents.
  if (document % 16 == 0) {
    for (char c : s.folded) ++s.byteCounts[static_cast<std::uint8_t>(c)];
  }
  // Added only after the pairs and the byte sample are taken, so neither sees the closing NUL.
  s.folded.push_back('\0');
  s.out.write(s.folded.data(), s.folded.size());
  s.textBytes += s.folded.size();
  s.ends.push_back(s.textBytes - 1);
  s.marks.insert(s.marks.end(), s.documentMarks.begin(), s.documentMarks.end());
  s.markEnds.push_back(s.marks.size());
  s.groups.push_back(group);
  s.positions.push_back(position);
}

void IndexImageWriter::finish() {
  State& s = *state_;
  // The text went out document by document without padding, so it is padded once here, before the
  // first part that needs alignment.
  s.out.pad(s.textBytes);
  std::vector<PairList> pairs;
  std::vector<std::uint8_t> postings;
  s.pairs.finish(pairs, postings);
  writePart(s.out, std::span<const std::uint64_t>(s.ends));
  writeMarks(s.out, s.marks);
  writePart(s.out, std::span<const std::uint64_t>(s.markEnds));
  writePart(s.out, std::span<const PairList>(pairs));
  writePart(s.out, std::span<const std::uint8_t>(postings));
  writePart(s.out, std::span<const std::uint64_t>(s.byteCounts));
  writePart(s.out, std::span<const std::int32_t>(s.groups));
  writePart(s.out, std::span<const std::int64_t>(s.positions));
  Header header{kMagic, kVersion, kParts, {}};
  // Lengths are given without padding; the reader rounds them up itself to find the next part.
  header.bytes = {s.textBytes,
                  s.ends.size() * sizeof(std::uint64_t),
                  s.marks.size() * sizeof(AlefMark),
                  s.markEnds.size() * sizeof(std::uint64_t),
                  pairs.size() * sizeof(PairList),
                  postings.size(),
                  s.byteCounts.size() * sizeof(std::uint64_t),
                  s.groups.size() * sizeof(std::int32_t),
                  s.positions.size() * sizeof(std::int64_t)};
  s.out.writeAt(0, &header, sizeof header);
  s.out.close();
}

std::optional<IndexImage> readIndexImage(std::span<const std::byte> bytes) {
  Header header{};
  // The address is checked too, because the views read 64-bit values in place.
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
    // at never exceeds the size here, so the subtraction cannot wrap. A text of 13 bytes takes 88
    // to 101, and the next part starts at 104.
    if (header.bytes[p] > bytes.size() - at) return std::nullopt;
    parts[p] = bytes.subspan(at, header.bytes[p]);
    at += padded(header.bytes[p]);
    if (at > bytes.size()) return std::nullopt;
  }
  // Bytes left over after the last part also make the image invalid.
  if (at != bytes.size()) return std::nullopt;
  const std::array<std::size_t, kParts> widths = {1, 8, sizeof(AlefMark), 8, sizeof(PairList), 1, 8,
                                                  4, 8};
  for (std::uint32_t p = 0; p < kParts; ++p) {
    // A remainder would mean a value cut short, which viewOf would silently leave out.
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
  // Runs before the image is handed out, as the views so far rest on lengths alone.
  if (!fitsTogether(image, parts[kMarks])) return std::nullopt;
  return image;
}

}  // namespace zelvaran
