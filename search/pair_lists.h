#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "search/folded_match.h"

namespace zelvaran {

// Documents are numbered 0..n-1 in the order they were added (the catalogue's
// file order); every result is a sorted list of these numbers.
using DocumentId = std::uint32_t;

// The key of a pair of adjacent folded characters.
inline std::uint64_t pairKey(char32_t first, char32_t second) {
  return std::uint64_t{first} << 32 | second;
}

// Where the coded list of a pair lies in the postings, and how many documents
// it holds.
struct PairList {
  std::uint64_t pair;    // first character << 32 | second character
  std::uint64_t offset;  // into the postings
  std::uint32_t bytes;
  std::uint32_t documents;
};

// Walks a coded list: each entry is the gap to the previous document minus one
// (the first: the document itself).
class ListReader {
 public:
  ListReader(const std::uint8_t* data, std::size_t bytes) : at_(data), end_(data + bytes) {}

  bool next(DocumentId& document) {
    if (at_ == end_) return false;
    std::uint32_t gap = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t byte = *at_++;
      gap |= std::uint32_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) break;
    }
    document = last_ = last_ + 1 + gap;
    return true;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
  DocumentId last_ = std::numeric_limits<DocumentId>::max();  // + 1 wraps to 0
};

// Gathers the lists of every pair that any reading of a document holds (see
// findReading) while the corpus is walked once, document by document.
class PairListBuilder {
 public:
  PairListBuilder();

  void addDocument(DocumentId document, const FoldedView& view);

  // Moves the lists into one buffer, sorted by pair.
  void finish(std::vector<PairList>& pairs, std::vector<std::uint8_t>& postings);

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // ASCII and the Arabic block, nearly all of a catalogue's characters, have a
  // dense code: their pairs find their lists through a flat table.
  static constexpr std::uint32_t kDenseCodes = 0x80 + 0x100;

  struct Slot {
    std::uint32_t list = kNone;
    DocumentId last = kNone;  // the last document added to the list
  };

  struct Growing {
    std::uint64_t pair = 0;
    std::vector<std::uint8_t> bytes;
    std::uint32_t documents = 0;
  };

  static char32_t codeOf(std::uint32_t dense) {
    return dense < 0x80 ? dense : 0x0600 + dense - 0x80;
  }
  static std::uint32_t denseCode(char32_t c) {
    if (c < 0x80) return c;
    return c - 0x0600 < 0x100 ? 0x80 + (c - 0x0600) : kNone;
  }

  void addOther(std::uint64_t pair, DocumentId document) { add(otherSlots_[pair], pair, document); }
  void addPair(char32_t first, char32_t second, DocumentId document);
  void addReadingPairs(DocumentId document, const FoldedView& view);
  void add(Slot& slot, std::uint64_t pair, DocumentId document);

  std::vector<Slot> denseSlots_;
  std::vector<std::uint64_t> seen_;
  std::vector<std::uint32_t> touched_;
  std::unordered_map<std::uint64_t, Slot> otherSlots_;
  std::vector<Growing> lists_;
};

}  // namespace zelvaran
