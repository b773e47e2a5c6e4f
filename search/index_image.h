#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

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

// Writes the image into the file at path (replacing what it holds). Throws
// ReaderError when the file cannot be written.
void writeIndexImage(const IndexImage& image, const std::string& path);

// The image that bytes hold, as views into them; nothing when they are not
// one of this format whose parts fit together (lengths, bounds and order
// checked, so that no search can read outside the bytes).
std::optional<IndexImage> readIndexImage(std::span<const std::byte> bytes);

}  // namespace zelvaran
