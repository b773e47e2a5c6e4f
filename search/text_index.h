#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/arabic_fold.h"
#include "search/folded_match.h"
#include "search/pair_lists.h"
#include "search/search_query.h"

namespace zelvaran {

// A search (SearchQuery) matches a document when any of its readings occurs,
// whole words or not, in any reading of one of the document's folded fields
// (see findReading). An empty reading, or one holding NUL, matches nothing.

// The folded fields of every document, in one buffer, separated by NUL and
// ended by NUL (which no folded text holds, so no match spans two fields or two
// documents), and the superscript alefs the fold left out of them.
class FoldedCorpus {
 public:
  // Adds document number documentCount(), given by its original fields.
  void addDocument(std::span<const std::string_view> fields);

  DocumentId documentCount() const { return static_cast<DocumentId>(ends_.size()); }
  std::string_view foldedFields(DocumentId document) const;
  // The folded fields with their marks.
  FoldedView document(DocumentId document) const;

  // The whole buffer, and the document that an offset into it falls in.
  std::string_view text() const { return text_; }
  DocumentId documentAt(std::size_t offset) const;
  std::size_t textBytes() const { return text_.size(); }

  void shrinkToFit();

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
  std::vector<AlefMark> marks_;        // in text order, offsets into text_
  std::vector<std::size_t> markEnds_;  // by document: the end of its marks
};

// The same answer as TextIndex::find, by searching all the folded text: for
// searches made before the index is built.
std::vector<DocumentId> scan(const FoldedCorpus& corpus, const SearchQuery& query);

// The same test for one document given by its original fields, for a search
// over rows that have not been folded yet.
bool documentMatches(std::span<const std::string_view> fields, const SearchQuery& query);

// An index of the pairs of adjacent folded characters in any reading of the
// superscript alefs: for each pair, the documents whose folded fields hold it,
// as a delta + varint coded list. A reading of two characters or more is
// looked up by intersecting the lists of its pairs, rarest first, and
// confirming each candidate with findReading; a shorter one is scanned. The
// answer is always the scan's.
//
// Built once, then never changed: every member function is const and touches
// no shared mutable state, so once built (on any thread) it may be read from
// any number of threads, e.g. handed over as a shared_ptr<const TextIndex>.
class TextIndex {
 public:
  explicit TextIndex(FoldedCorpus corpus);

  std::vector<DocumentId> find(const SearchQuery& query) const;

  const FoldedCorpus& corpus() const { return corpus_; }
  // Bytes of the coded lists, and of the table that locates them.
  std::size_t postingBytes() const { return postings_.size(); }
  std::size_t tableBytes() const { return pairs_.size() * sizeof(PairList); }

 private:
  const PairList* list(std::uint64_t pair) const;
  std::vector<DocumentId> readingDocuments(std::string_view reading, bool wholeWords) const;

  FoldedCorpus corpus_;
  std::vector<PairList> pairs_;  // sorted by pair
  std::vector<std::uint8_t> postings_;
  std::array<std::uint64_t, 256> byteCounts_;  // in a sample of the folded text
};

}  // namespace zelvaran
