#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "search/text_index.h"

namespace zelvaran {

// A prayer index as one file, laid out to be read in place: a header naming
// the format and the length of each part, then the parts of the text index
// and, by document, the group and file position of each prayer, each part an
// array of fixed-width values starting at a multiple of eight bytes.
struct IndexImage {
  TextIndex::Parts index;
  std::span<const std::int32_t> groupOf;
  std::span<const std::int64_t> positionOf;
};

// Builds an image straight into the file at path, document by document: each
// document's folded text goes to the file as soon as it is folded, so that the
// folded catalogue is never held in memory; only the pair lists, the ends
// and marks, and the groups and positions are, until finish writes them.
// Failures throw ReaderError naming the file.
class IndexImageWriter {
 public:
  explicit IndexImageWriter(const std::string& path);
  ~IndexImageWriter();
  IndexImageWriter(const IndexImageWriter&) = delete;
  IndexImageWriter& operator=(const IndexImageWriter&) = delete;

  // Adds document number "documents so far", given by its original fields.
  void addDocument(std::span<const std::string_view> fields, std::int32_t group,
                   std::int64_t position);
  // Writes the parts that follow the text, then the header, and closes the file.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The image that bytes hold, as views into them; nothing when they are not
// one of this format whose parts fit together (lengths, bounds and order
// checked, so that no search can read outside the bytes).
std::optional<IndexImage> readIndexImage(std::span<const std::byte> bytes);

}  // namespace zelvaran
