#include "search/text_index.h"

#include <string.h>  // memmem

#include "text/codec.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "search/arabic_fold.h"

namespace zelvaran {
namespace {

constexpr char kSeparator = '\0';

bool isSearchable(std::string_view term) {
  return !term.empty() && term.find(kSeparator) == std::string_view::npos;
}

bool holds(std::string_view text, std::string_view term) {
  // glibc's memmem is far quicker than a first-byte scan on Arabic UTF-8, where
  // every other byte is 0xD8 or 0xD9.
  return memmem(text.data(), text.size(), term.data(), term.size()) != nullptr;
}

std::uint64_t pairKey(char32_t first, char32_t second) {
  return std::uint64_t{first} << 32 | second;
}

// The code points of a well-formed UTF-8 text; false if it is not well-formed.
bool decode(std::string_view text, std::vector<char32_t>& out) {
  if (!codec::isValidUtf8(text)) return false;
  for (std::size_t i = 0; i < text.size();) out.push_back(codec::nextCodePoint(text, i));
  return true;
}

void appendVarint(std::vector<std::uint8_t>& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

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

// Gathers the lists while the corpus is walked once, document by document.
class ListBuilder {
 public:
  ListBuilder()
      : denseSlots_(kDenseCodes * kDenseCodes), seen_(kDenseCodes * kDenseCodes / 64 + 1) {}

  void addDocument(DocumentId document, std::string_view folded) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(folded.data());
    const std::size_t length = folded.size();
    touched_.resize(std::max(touched_.size(), length));
    std::size_t touched = 0;
    std::uint32_t previous = kNone;  // the dense code of the previous character
    char32_t previousCode = 0;       // and its code point, outside the dense table
    std::size_t i = 0;
    while (i < length) {
      const std::uint32_t lead = s[i];
      if (lead >= 0x80 && (lead & 0xFC) != 0xD8) {
        // Neither ASCII nor Arabic: rare, through the hash map.
        const char32_t code = codec::nextCodePoint(folded, i);
        if (previous != kNone) {
          addOther(pairKey(codeOf(previous), code), document);
        } else if (previousCode != 0) {
          addOther(pairKey(previousCode, code), document);
        }
        previous = kNone;
        previousCode = code;
        continue;
      }
      if (lead == 0) {  // a field separator: no pair across it
        previous = kNone;
        previousCode = 0;
        ++i;
        continue;
      }
      // ASCII, or a lead byte D8..DB of U+0600..U+06FF (well-formed: its
      // continuation byte follows), decoded without branches.
      const bool ascii = lead < 0x80;
      const std::uint32_t dense = ascii ? lead : 0x80 + ((lead & 0x03u) << 6 | (s[i + 1] & 0x3Fu));
      i += ascii ? 1 : 2;
      if (previous != kNone) {
        // Each pair once a document: a bit per dense pair, cleared after it.
        const std::uint32_t pair = previous * kDenseCodes + dense;
        std::uint64_t& word = seen_[pair / 64];
        const std::uint64_t bit = std::uint64_t{1} << (pair % 64);
        touched_[touched] = pair;
        touched += (word & bit) == 0;
        word |= bit;
      } else if (previousCode != 0) {
        addOther(pairKey(previousCode, codeOf(dense)), document);
      }
      previous = dense;
      previousCode = 0;
    }
    for (std::size_t t = 0; t < touched; ++t) {
      const std::uint32_t pair = touched_[t];
      seen_[pair / 64] = 0;
      add(denseSlots_[pair], pairKey(codeOf(pair / kDenseCodes), codeOf(pair % kDenseCodes)),
          document);
    }
  }

  // Moves the lists into one buffer, sorted by pair.
  template <class PairList>
  void finish(std::vector<PairList>& pairs, std::vector<std::uint8_t>& postings) {
    std::sort(lists_.begin(), lists_.end(),
              [](const Growing& a, const Growing& b) { return a.pair < b.pair; });
    std::size_t total = 0;
    for (const Growing& list : lists_) total += list.bytes.size();
    postings.reserve(total);
    pairs.reserve(lists_.size());
    for (Growing& list : lists_) {
      pairs.push_back({list.pair, postings.size(), static_cast<std::uint32_t>(list.bytes.size()),
                       list.documents});
      postings.insert(postings.end(), list.bytes.begin(), list.bytes.end());
      std::vector<std::uint8_t>().swap(list.bytes);
    }
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // ASCII and the Arabic block, nearly all of a catalogue's characters, have a
  // dense code: their pairs find their lists through a flat table.
  static constexpr std::uint32_t kDenseCodes = 0x80 + 0x100;

  static char32_t codeOf(std::uint32_t dense) {
    return dense < 0x80 ? dense : 0x0600 + dense - 0x80;
  }

  struct Slot {
    std::uint32_t list = kNone;
    DocumentId last = kNone;  // the last document added to the list
  };

  struct Growing {
    std::uint64_t pair = 0;
    std::vector<std::uint8_t> bytes;
    std::uint32_t documents = 0;
  };

  void addOther(std::uint64_t pair, DocumentId document) { add(otherSlots_[pair], pair, document); }

  void add(Slot& slot, std::uint64_t pair, DocumentId document) {
    if (slot.last == document) return;  // the document is on the list already
    if (slot.list == kNone) {
      slot.list = static_cast<std::uint32_t>(lists_.size());
      lists_.push_back({pair, {}, 0});
    }
    Growing& list = lists_[slot.list];
    appendVarint(list.bytes, list.documents == 0 ? document : document - slot.last - 1);
    slot.last = document;
    ++list.documents;
  }

  std::vector<Slot> denseSlots_;
  std::vector<std::uint64_t> seen_;
  std::vector<std::uint32_t> touched_;
  std::unordered_map<std::uint64_t, Slot> otherSlots_;
  std::vector<Growing> lists_;
};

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

std::vector<DocumentId> scanTerm(const FoldedCorpus& corpus, std::string_view term,
                                 const ByteCounts& byteCounts) {
  if (!isSearchable(term)) return {};
  return scanBuffer(corpus, TermFinder(term, byteCounts));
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

void FoldedCorpus::addDocument(std::span<const std::string_view> fields) {
  // Which fields hold a superscript alef, for the first 64 (a document has two).
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text_.push_back(kSeparator);
    const bool hasAlef = appendFolded(fields[i], SuperscriptAlef::AsAlef, text_).hasSuperscriptAlef;
    if (hasAlef && i < 64) differ |= std::uint64_t{1} << i;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i < 64 ? (differ >> i & 1) == 0 : !holdsSuperscriptAlef(fields[i])) continue;
    text_.push_back(kSeparator);
    appendFolded(fields[i], SuperscriptAlef::Dropped, text_);
  }
  ends_.push_back(text_.size());
  text_.push_back(kSeparator);
}

std::string_view FoldedCorpus::foldedFields(DocumentId document) const {
  const std::size_t begin = document == 0 ? 0 : ends_[document - 1] + 1;
  return std::string_view(text_).substr(begin, ends_[document] - begin);
}

DocumentId FoldedCorpus::documentAt(std::size_t offset) const {
  return static_cast<DocumentId>(std::lower_bound(ends_.begin(), ends_.end(), offset) -
                                 ends_.begin());
}

void FoldedCorpus::shrinkToFit() {
  text_.shrink_to_fit();
  ends_.shrink_to_fit();
}

std::vector<DocumentId> scan(const FoldedCorpus& corpus, std::span<const std::string> terms) {
  std::vector<DocumentId> found;
  const ByteCounts byteCounts = sampleByteCounts(corpus);
  for (const std::string& term : terms) unite(found, scanTerm(corpus, term, byteCounts));
  return found;
}

bool documentMatches(std::span<const std::string_view> fields, std::span<const std::string> terms) {
  std::string folded;
  for (std::string_view field : fields) {
    for (SuperscriptAlef reading : {SuperscriptAlef::AsAlef, SuperscriptAlef::Dropped}) {
      folded.clear();
      const FoldSummary summary = appendFolded(field, reading, folded);
      for (const std::string& term : terms) {
        if (isSearchable(term) && holds(folded, term)) return true;
      }
      if (!summary.hasSuperscriptAlef) break;  // the other reading is the same text
    }
  }
  return false;
}

TextIndex::TextIndex(FoldedCorpus corpus) : corpus_(std::move(corpus)) {
  corpus_.shrinkToFit();
  ListBuilder builder;
  for (DocumentId d = 0; d < corpus_.documentCount(); ++d) {
    builder.addDocument(d, corpus_.foldedFields(d));
  }
  builder.finish(pairs_, postings_);

  byteCounts_ = sampleByteCounts(corpus_);
}

const TextIndex::PairList* TextIndex::list(std::uint64_t pair) const {
  const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), pair,
                                   [](const PairList& l, std::uint64_t p) { return l.pair < p; });
  return it != pairs_.end() && it->pair == pair ? &*it : nullptr;
}

std::vector<DocumentId> TextIndex::find(std::span<const std::string> terms) const {
  std::vector<DocumentId> found;
  for (const std::string& term : terms) unite(found, findTerm(term));
  return found;
}

std::vector<DocumentId> TextIndex::findTerm(std::string_view term) const {
  if (!isSearchable(term)) return {};
  std::vector<char32_t> characters;
  // Pairs only stand for whole characters: anything else is scanned.
  if (!decode(term, characters) || characters.size() < 2) {
    return scanTerm(corpus_, term, byteCounts_);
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
    ListReader reader(postings_.data() + lists.front()->offset, lists.front()->bytes);
    for (DocumentId d; reader.next(d);) candidates.push_back(d);
  }
  // A term of two characters is its pair: the list is the answer.
  if (characters.size() == 2) return candidates;

  for (std::size_t i = 1; i < lists.size() && !candidates.empty(); ++i) {
    // Decoding a list far longer than the candidates costs more than the
    // substring tests it would spare.
    if (lists[i]->documents / 64 > candidates.size()) break;
    ListReader reader(postings_.data() + lists[i]->offset, lists[i]->bytes);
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
  std::erase_if(candidates, [&](DocumentId d) {
    const std::string_view fields = corpus_.foldedFields(d);
    return finder(fields.data(), fields.data() + fields.size()) == nullptr;
  });
  return candidates;
}

}  // namespace zelvaran
