#include "search/text_index.h"

#include "text/codec.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

#include "search/arabic_fold.h"

namespace zelvaran {
namespace {

constexpr char kSeparator = '\0';

bool isSearchable(std::string_view term) {
  return !term.empty() && term.find(kSeparator) == std::string_view::npos;
}

// The code points of a well-formed UTF-8 text; false if it is not well-formed.
bool decode(std::string_view text, std::vector<char32_t>& out) {
  if (!codec::isValidUtf8(text)) return false;
  for (std::size_t i = 0; i < text.size();) out.push_back(codec::nextCodePoint(text, i));
  return true;
}

// Every document holding a match, by one search through the whole buffer:
// documents end in NUL, so no match spans two, and a hit moves the search on to
// the next document. find(begin, end) gives the first match or nullptr.
template <class Find>
std::vector<DocumentId> scanBuffer(const FoldedCorpus& corpus, Find&& find) {
  std::vector<DocumentId> found;
  const std::string_view all = corpus.text();
  const char* const base = all.data();
  const char* at = base;
  const char* const end = base + all.size();
  while (at < end) {
    const char* hit = find(at, end);
    if (hit == nullptr) break;
    const DocumentId d = corpus.documentAt(static_cast<std::size_t>(hit - base));
    found.push_back(d);
    const std::string_view fields = corpus.foldedFields(d);
    at = fields.data() + fields.size();
  }
  return found;
}

// Finds a term by its two rarest bytes in the corpus: every place where both
// sit at their offsets in the term is compared in full. In Arabic UTF-8 every
// other byte is a lead byte D8 or D9, which slows down searches that go by the
// first byte or by byte pairs; two rare bytes leave about one place in a
// thousand to compare. With SSE2, sixteen places are tested at once.
class TermFinder {
 public:
  TermFinder(std::string_view term, const std::array<std::uint64_t, 256>& byteCounts)
      : term_(term) {
    const auto count = [&](std::size_t k) {
      return byteCounts[static_cast<std::uint8_t>(term[k])];
    };
    for (std::size_t k = 1; k < term.size(); ++k) {
      if (count(k) < count(rarest_)) rarest_ = k;
    }
    second_ = rarest_ == 0 ? std::min<std::size_t>(1, term.size() - 1) : 0;
    for (std::size_t k = 0; k < term.size(); ++k) {
      if (k != rarest_ && count(k) < count(second_)) second_ = k;
    }
  }

  bool operator()(std::string_view text) const {
    return (*this)(text.data(), text.data() + text.size()) != nullptr;
  }

  // The first match in [begin, end), or nullptr.
  const char* operator()(const char* begin, const char* end) const {
    const std::size_t n = term_.size();
    if (static_cast<std::size_t>(end - begin) < n) return nullptr;
    const char* const lastStart = end - n;
    const char* start = begin;
#if defined(__SSE2__)
    if (n >= 2) {
      const __m128i rarest = _mm_set1_epi8(term_[rarest_]);
      const __m128i second = _mm_set1_epi8(term_[second_]);
      // Sixteen starts, the loads within [begin, end) since both offsets < n.
      for (; start + 15 <= lastStart; start += 16) {
        const auto* a = reinterpret_cast<const __m128i*>(start + rarest_);
        const auto* b = reinterpret_cast<const __m128i*>(start + second_);
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(a), rarest),
                                            _mm_cmpeq_epi8(_mm_loadu_si128(b), second))));
        for (; mask != 0; mask &= mask - 1) {
          const char* candidate = start + __builtin_ctz(mask);
          if (std::memcmp(candidate, term_.data(), n) == 0) return candidate;
        }
      }
    }
#endif
    for (; start <= lastStart; ++start) {
      start =
          static_cast<const char*>(memchr(start + rarest_, term_[rarest_], lastStart - start + 1));
      if (start == nullptr) return nullptr;
      start -= rarest_;
      if (std::memcmp(start, term_.data(), n) == 0) return start;
    }
    return nullptr;
  }

 private:
  std::string_view term_;
  std::size_t rarest_ = 0;
  std::size_t second_ = 0;
};

using ByteCounts = std::array<std::uint64_t, 256>;

// How often each byte occurs in the folded text, from about 64 documents spread
// over the corpus: enough to tell rare bytes from common ones.
ByteCounts sampleByteCounts(const FoldedCorpus& corpus) {
  ByteCounts counts{};
  const DocumentId step = std::max<DocumentId>(1, corpus.documentCount() / 64);
  for (DocumentId d = 0; d < corpus.documentCount(); d += step) {
    for (char c : corpus.foldedFields(d)) ++counts[static_cast<std::uint8_t>(c)];
  }
  return counts;
}

// Every document that holds a reading: the documents that hold its literal
// part, found by one search through the whole buffer, each confirmed.
std::vector<DocumentId> scanReading(const FoldedCorpus& corpus, std::string_view reading,
                                    bool wholeWords, const ByteCounts& byteCounts) {
  if (!isSearchable(reading)) return {};
  const std::string_view part = literalPart(reading);
  const TermFinder finder(reading, byteCounts);
  const ReadingMatcher matcher(reading, wholeWords, std::cref(finder));
  const auto unconfirmed = [&](DocumentId d) { return !matcher.holds(corpus.document(d)); };
  if (part.empty()) {  // only alefs: any document may hold them
    std::vector<DocumentId> found;
    for (DocumentId d = 0; d < corpus.documentCount(); ++d) {
      if (!unconfirmed(d)) found.push_back(d);
    }
    return found;
  }
  std::vector<DocumentId> found = scanBuffer(corpus, TermFinder(part, byteCounts));
  // A reading without an alef, anywhere in a word, is found as it stands.
  if (wholeWords || part.size() != reading.size()) std::erase_if(found, unconfirmed);
  return found;
}

void unite(std::vector<DocumentId>& into, const std::vector<DocumentId>& more) {
  if (into.empty()) {
    into = more;
    return;
  }
  std::vector<DocumentId> both;
  both.reserve(into.size() + more.size());
  std::set_union(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(both));
  into.swap(both);
}

}  // namespace

FoldedCorpus FoldedCorpus::over(const Parts& parts) {
  FoldedCorpus corpus;
  corpus.view_ = parts;
  corpus.borrowed_ = true;
  return corpus;
}

FoldedCorpus::FoldedCorpus(FoldedCorpus&& other) noexcept { *this = std::move(other); }

FoldedCorpus& FoldedCorpus::operator=(FoldedCorpus&& other) noexcept {
  text_ = std::move(other.text_);
  ends_ = std::move(other.ends_);
  marks_ = std::move(other.marks_);
  markEnds_ = std::move(other.markEnds_);
  borrowed_ = other.borrowed_;
  // A short text moves by copy: the view is taken again.
  if (borrowed_) {
    view_ = other.view_;
  } else {
    takeView();
  }
  other.view_ = Parts{};
  return *this;
}

void FoldedCorpus::takeView() { view_ = Parts{text_, ends_, marks_, markEnds_}; }

void FoldedCorpus::addDocument(std::span<const std::string_view> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text_.push_back(kSeparator);
    appendFolded(fields[i], text_, marks_);
  }
  ends_.push_back(text_.size());
  markEnds_.push_back(marks_.size());
  text_.push_back(kSeparator);
  takeView();
}

std::string_view FoldedCorpus::foldedFields(DocumentId document) const {
  const std::size_t begin = document == 0 ? 0 : view_.ends[document - 1] + 1;
  return view_.text.substr(begin, view_.ends[document] - begin);
}

FoldedView FoldedCorpus::document(DocumentId document) const {
  const std::size_t firstMark = document == 0 ? 0 : view_.markEnds[document - 1];
  const std::string_view fields = foldedFields(document);
  return {fields, view_.marks.subspan(firstMark, view_.markEnds[document] - firstMark),
          static_cast<std::size_t>(fields.data() - view_.text.data())};
}

DocumentId FoldedCorpus::documentAt(std::size_t offset) const {
  return static_cast<DocumentId>(std::lower_bound(view_.ends.begin(), view_.ends.end(), offset) -
                                 view_.ends.begin());
}

void FoldedCorpus::shrinkToFit() {
  text_.shrink_to_fit();
  ends_.shrink_to_fit();
  marks_.shrink_to_fit();
  markEnds_.shrink_to_fit();
  if (!borrowed_) takeView();
}

std::vector<DocumentId> scan(const FoldedCorpus& corpus, const SearchQuery& query) {
  std::vector<DocumentId> found;
  const ByteCounts byteCounts = sampleByteCounts(corpus);
  for (const std::string& reading : query.readings) {
    unite(found, scanReading(corpus, reading, query.wholeWords, byteCounts));
  }
  return found;
}

bool documentMatches(std::span<const std::string_view> fields, const SearchQuery& query) {
  FoldedCorpus one;
  one.addDocument(fields);
  const FoldedView document = one.document(0);
  return std::any_of(query.readings.begin(), query.readings.end(), [&](const std::string& r) {
    return isSearchable(r) && ReadingMatcher(r, query.wholeWords).holds(document);
  });
}

TextIndex::TextIndex(FoldedCorpus corpus) : corpus_(std::move(corpus)) {
  corpus_.shrinkToFit();
  PairListBuilder builder;
  for (DocumentId d = 0; d < corpus_.documentCount(); ++d) {
    builder.addDocument(d, corpus_.document(d));
  }
  builder.finish(pairs_, postings_);
  pairsView_ = pairs_;
  postingsView_ = postings_;
  byteCounts_ = sampleByteCounts(corpus_);
}

TextIndex TextIndex::over(const Parts& parts) {
  TextIndex index;
  index.corpus_ = FoldedCorpus::over(parts.corpus);
  index.pairsView_ = parts.pairs;
  index.postingsView_ = parts.postings;
  std::copy_n(parts.byteCounts.begin(), std::min(parts.byteCounts.size(), index.byteCounts_.size()),
              index.byteCounts_.begin());
  return index;
}

TextIndex::Parts TextIndex::parts() const {
  return {corpus_.parts(), pairsView_, postingsView_, byteCounts_};
}

const PairList* TextIndex::list(std::uint64_t pair) const {
  const auto it = std::lower_bound(pairsView_.begin(), pairsView_.end(), pair,
                                   [](const PairList& l, std::uint64_t p) { return l.pair < p; });
  return it != pairsView_.end() && it->pair == pair ? &*it : nullptr;
}

std::vector<DocumentId> TextIndex::find(const SearchQuery& query) const {
  std::vector<DocumentId> found;
  for (const std::string& reading : query.readings) {
    unite(found, readingDocuments(reading, query.wholeWords));
  }
  return found;
}

std::vector<DocumentId> TextIndex::readingDocuments(std::string_view term, bool wholeWords) const {
  if (!isSearchable(term)) return {};
  std::vector<char32_t> characters;
  // Pairs only stand for whole characters: anything else is scanned.
  if (!decode(term, characters) || characters.size() < 2) {
    return scanReading(corpus_, term, wholeWords, byteCounts_);
  }

  std::vector<std::uint64_t> keys;
  keys.reserve(characters.size() - 1);
  for (std::size_t i = 1; i < characters.size(); ++i) {
    keys.push_back(pairKey(characters[i - 1], characters[i]));
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  std::vector<const PairList*> lists;
  lists.reserve(keys.size());
  for (std::uint64_t key : keys) {
    const PairList* l = list(key);
    if (l == nullptr) return {};
    lists.push_back(l);
  }
  std::sort(lists.begin(), lists.end(),
            [](const PairList* a, const PairList* b) { return a->documents < b->documents; });

  std::vector<DocumentId> candidates;
  candidates.reserve(lists.front()->documents);
  {
    ListReader reader(postingsView_.data() + lists.front()->offset, lists.front()->bytes);
    // A list that names a document beyond the corpus (a damaged saved index)
    // is cut there.
    for (DocumentId d; reader.next(d) && d < corpus_.documentCount();) candidates.push_back(d);
  }
  // A term of two characters without an alef is its pair, which the text of
  // each listed document holds: the list is the answer, unless the term must
  // be a word.
  const bool literal = literalPart(term).size() == term.size();
  if (characters.size() == 2 && literal && !wholeWords) return candidates;

  for (std::size_t i = 1; i < lists.size() && !candidates.empty(); ++i) {
    // Decoding a list far longer than the candidates costs more than the
    // substring tests it would spare.
    if (lists[i]->documents / 64 > candidates.size()) break;
    ListReader reader(postingsView_.data() + lists[i]->offset, lists[i]->bytes);
    std::size_t kept = 0;
    DocumentId d;
    bool more = reader.next(d);
    for (DocumentId candidate : candidates) {
      while (more && d < candidate) more = reader.next(d);
      if (!more) break;
      if (d == candidate) candidates[kept++] = candidate;
    }
    candidates.resize(kept);
  }

  const TermFinder finder(term, byteCounts_);
  const ReadingMatcher matcher(term, wholeWords, std::cref(finder));
  // The candidates lie far apart in the corpus: the next ones are fetched
  // while one is confirmed.
  constexpr std::size_t kAhead = 4;
  std::size_t kept = 0;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    if (c + kAhead < candidates.size()) {
      __builtin_prefetch(corpus_.foldedFields(candidates[c + kAhead]).data());
    }
    // A reading without an alef, anywhere in a word, is there as it stands.
    const bool holds = literal && !wholeWords ? finder(corpus_.foldedFields(candidates[c]))
                                              : matcher.holds(corpus_.document(candidates[c]));
    if (holds) candidates[kept++] = candidates[c];
  }
  candidates.resize(kept);
  return candidates;
}

}  // namespace zelvaran
