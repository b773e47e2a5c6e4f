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
  // The corpus as views: the folded fields, where each document ends (the
  // offset of its closing NUL), its marks, and where each document's marks end.
  struct Parts {
    std::string_view text;
    std::span<const std::uint64_t> ends;
    std::span<const AlefMark> marks;
    std::span<const std::uint64_t> markEnds;
  };

  FoldedCorpus() = default;
  // A corpus over parts held elsewhere (a saved index, mapped as it lies),
  // which must outlive it; no document may be added to it.
  static FoldedCorpus over(const Parts& parts);
  FoldedCorpus(FoldedCorpus&& other) noexcept;
  FoldedCorpus& operator=(FoldedCorpus&& other) noexcept;

  // Adds document number documentCount(), given by its original fields.
  void addDocument(std::span<const std::string_view> fields);

  DocumentId documentCount() const { return static_cast<DocumentId>(view_.ends.size()); }
  std::string_view foldedFields(DocumentId document) const;
  // The folded fields with their marks.
  FoldedView document(DocumentId document) const;

  // The whole buffer, and the document that an offset into it falls in.
  std::string_view text() const { return view_.text; }
  DocumentId documentAt(std::size_t offset) const;
  std::size_t textBytes() const { return view_.text.size(); }
  const Parts& parts() const { return view_; }

  void shrinkToFit();

 private:
  void takeView();

  std::string text_;
  std::vector<std::uint64_t> ends_;
  std::vector<AlefMark> marks_;          // in text order, offsets into text_
  std::vector<std::uint64_t> markEnds_;  // by document: the end of its marks
  Parts view_;                           // of the four above, or of parts held elsewhere
  bool borrowed_ = false;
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
  // The index as views, for saving it and reading it back.
  struct Parts {
    FoldedCorpus::Parts corpus;
    std::span<const PairList> pairs;  // sorted by pair
    std::span<const std::uint8_t> postings;
    std::span<const std::uint64_t> byteCounts;  // 256 of them
  };

  explicit TextIndex(FoldedCorpus corpus);
  // An index over parts held elsewhere (see readIndexImage), which must
  // outlive it.
  static TextIndex over(const Parts& parts);

  std::vector<DocumentId> find(const SearchQuery& query) const;

  const FoldedCorpus& corpus() const { return corpus_; }
  Parts parts() const;
  // Bytes of the coded lists, and of the table that locates them.
  std::size_t postingBytes() const { return postingsView_.size(); }
  std::size_t tableBytes() const { return pairsView_.size() * sizeof(PairList); }

 private:
  TextIndex() = default;
  const PairList* list(std::uint64_t pair) const;
  std::vector<DocumentId> readingDocuments(std::string_view reading, bool wholeWords) const;

  FoldedCorpus corpus_;
  std::vector<PairList> pairs_;
  std::vector<std::uint8_t> postings_;
  std::span<const PairList> pairsView_;  // of the two above, or of parts held elsewhere
  std::span<const std::uint8_t> postingsView_;
  std::array<std::uint64_t, 256> byteCounts_;  // in a sample of the folded text
};

}  // namespace zelvaran
