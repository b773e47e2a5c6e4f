#include "search/pair_lists.h"

#include <algorithm>

#include "text/codec.h"

namespace zelvaran {
namespace {

constexpr char32_t kAlefCode = 0x0627;

void appendVarint(std::vector<std::uint8_t>& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

PairListBuilder::PairListBuilder()
    : denseSlots_(kDenseCodes * kDenseCodes), seen_(kDenseCodes * kDenseCodes / 64 + 1) {}

void PairListBuilder::addDocument(DocumentId document, const FoldedView& view) {
  const std::string_view folded = view.text;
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
  if (!view.marks.empty()) addReadingPairs(document, view);
}

void PairListBuilder::finish(std::vector<PairList>& pairs, std::vector<std::uint8_t>& postings) {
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

void PairListBuilder::addPair(char32_t first, char32_t second, DocumentId document) {
  if (first == 0 || second == 0) return;  // a field's edge
  const std::uint32_t a = denseCode(first);
  const std::uint32_t b = denseCode(second);
  const std::uint64_t key = pairKey(first, second);
  if (a != kNone && b != kNone) {
    add(denseSlots_[a * kDenseCodes + b], key, document);
  } else {
    addOther(key, document);
  }
}

// The pairs of a document's readings beyond the text's own (where every
// superscript alef is read as nothing): walking the text, the letters that
// a reading can have put last, the text's own or an alef from a mark or in
// a carrier's place, each paired with what may follow. A few pairs that no
// reading holds come too (a carrier's alef twice): a listed document is
// then confirmed like any other.
void PairListBuilder::addReadingPairs(DocumentId document, const FoldedView& view) {
  const std::string_view text = view.text;
  std::size_t k = 0;
  std::vector<char32_t> last;
  const auto addAfterLast = [&](char32_t c) {
    for (char32_t before : last) addPair(before, c, document);
  };
  for (std::size_t i = 0;;) {
    for (; k < view.marks.size() && view.marks[k].at - view.base == i; ++k) {
      addAfterLast(kAlefCode);
      if (std::find(last.begin(), last.end(), kAlefCode) == last.end()) last.push_back(kAlefCode);
    }
    if (i == text.size()) break;
    std::size_t next = i;
    const char32_t c = codec::nextCodePoint(text, next);
    const bool replaceable = next - i == 2 && k < view.marks.size() &&
                             view.marks[k].at - view.base == next && view.marks[k].onCarrier;
    addAfterLast(c);
    if (replaceable) addAfterLast(kAlefCode);
    last.assign({c});
    if (replaceable) last.push_back(kAlefCode);
    i = next;
  }
}

void PairListBuilder::add(Slot& slot, std::uint64_t pair, DocumentId document) {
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

}  // namespace zelvaran
