#include "search/arabic_fold.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "text/codec.h"

namespace zelvaran {
namespace {

// A table entry for a character that folds to nothing.
constexpr char32_t kDrop = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kAlef = 0x0627;
constexpr char32_t kSuperscriptAlef = 0x0670;
constexpr char32_t kZeroWidthNonJoiner = 0x200C;

struct CodeRange {
  char32_t first;
  char32_t last;
};

struct Replacement {
  char32_t from;
  char32_t to;
};

// The rules for the Arabic block U+0600..U+06FF; the superscript alef is set
// by the reading.
constexpr CodeRange kDroppedArabic[] = {
    {0x0610, 0x061A},  // honorific and Quranic signs above letters
    {0x0640, 0x0640},  // tatweel
    {0x064B, 0x065F},  // harakat: tanween, short vowels, shadda, sukun, hamza marks
    {0x06D6, 0x06ED},  // Quranic annotation: small high letters, pause and verse signs
};

constexpr Replacement kArabicLetters[] = {
    {0x0622, kAlef},   // alef with madda above
    {0x0623, kAlef},   // alef with hamza above
    {0x0625, kAlef},   // alef with hamza below
    {0x0671, kAlef},   // alef wasla
    {0x0672, kAlef},   // alef with wavy hamza above
    {0x0673, kAlef},   // alef with wavy hamza below
    {0x0649, 0x064A},  // alef maksura
    {0x06CC, 0x064A},  // Persian yeh
    {0x06D0, 0x064A},  // yeh with two dots below
    {0x0626, 0x064A},  // yeh with hamza above
    {0x06A9, 0x0643},  // keheh
    {0x0629, 0x0647},  // teh marbuta
    {0x06C0, 0x0647},  // heh with yeh above
    {0x0624, 0x0648},  // waw with hamza above
};

constexpr CodeRange kArabicDigitBlocks[] = {
    {0x0660, 0x0669},  // Arabic-Indic
    {0x06F0, 0x06F9},  // extended Arabic-Indic (Persian)
};

using ArabicTable = std::array<char32_t, 0x100>;

constexpr ArabicTable makeArabicTable(SuperscriptAlef reading) {
  ArabicTable table{};
  for (char32_t i = 0; i < table.size(); ++i) table[i] = 0x0600 + i;
  for (CodeRange range : kDroppedArabic) {
    for (char32_t c = range.first; c <= range.last; ++c) table[c - 0x0600] = kDrop;
  }
  for (Replacement r : kArabicLetters) table[r.from - 0x0600] = r.to;
  for (CodeRange digits : kArabicDigitBlocks) {
    for (char32_t c = digits.first; c <= digits.last; ++c) {
      table[c - 0x0600] = U'0' + (c - digits.first);
    }
  }
  table[kSuperscriptAlef - 0x0600] = reading == SuperscriptAlef::AsAlef ? kAlef : kDrop;
  return table;
}

using AsciiTable = std::array<char32_t, 0x80>;

constexpr AsciiTable makeAsciiTable() {
  AsciiTable table{};
  for (char32_t c = 0; c < table.size(); ++c) table[c] = c;
  for (char32_t c = U'A'; c <= U'Z'; ++c) table[c] = c - U'A' + U'a';
  for (char32_t c = U'\t'; c <= U'\r'; ++c) table[c] = U' ';  // the ASCII White_Space
  table[0] = kReplacement;  // NUL would end the text for C string consumers
  return table;
}

constexpr ArabicTable kArabicAsAlef = makeArabicTable(SuperscriptAlef::AsAlef);
constexpr ArabicTable kArabicDropped = makeArabicTable(SuperscriptAlef::Dropped);
constexpr AsciiTable kAscii = makeAsciiTable();

const ArabicTable& arabicTable(SuperscriptAlef reading) {
  return reading == SuperscriptAlef::AsAlef ? kArabicAsAlef : kArabicDropped;
}

inline char32_t foldCodePoint(char32_t c, const ArabicTable& arabic) {
  if (c < 0x80) return kAscii[c];
  if (c - 0x0600 < 0x100) return arabic[c - 0x0600];
  if (c == kZeroWidthNonJoiner) return kDrop;
  if (u_isUWhiteSpace(static_cast<UChar32>(c))) return U' ';
  return c;
}

// A folded character as UTF-8; length 0 for a dropped one.
struct Encoded {
  std::uint8_t length = 0;
  char bytes[4] = {};
};

constexpr Encoded encode(char32_t c) {
  Encoded e;
  if (c == kDrop) return e;
  const auto byte = [](char32_t b) { return static_cast<char>(static_cast<std::uint8_t>(b)); };
  if (c < 0x80) {
    e.length = 1;
    e.bytes[0] = byte(c);
  } else if (c < 0x800) {
    e.length = 2;
    e.bytes[0] = byte(0xC0 | c >> 6);
    e.bytes[1] = byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    e.length = 3;
    e.bytes[0] = byte(0xE0 | c >> 12);
    e.bytes[1] = byte(0x80 | (c >> 6 & 0x3F));
    e.bytes[2] = byte(0x80 | (c & 0x3F));
  } else {
    e.length = 4;
    e.bytes[0] = byte(0xF0 | c >> 18);
    e.bytes[1] = byte(0x80 | (c >> 12 & 0x3F));
    e.bytes[2] = byte(0x80 | (c >> 6 & 0x3F));
    e.bytes[3] = byte(0x80 | (c & 0x3F));
  }
  return e;
}

// The tables above, already encoded: nearly every character of a catalogue is
// folded by one look-up and a copy.
template <std::size_t N>
constexpr std::array<Encoded, N> encodeTable(const std::array<char32_t, N>& table) {
  std::array<Encoded, N> encoded{};
  for (std::size_t i = 0; i < N; ++i) encoded[i] = encode(table[i]);
  return encoded;
}

constexpr std::array<Encoded, 0x80> kAsciiEncoded = encodeTable(kAscii);
constexpr std::array<Encoded, 0x100> kArabicAsAlefEncoded = encodeTable(kArabicAsAlef);
constexpr std::array<Encoded, 0x100> kArabicDroppedEncoded = encodeTable(kArabicDropped);

inline const std::uint8_t* bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Runs the fold, handing every character to sink(encoded, begin, end) with its
// original byte range; a dropped one comes with length 0, so that the common
// path has no branch on it.
template <class Sink>
FoldSummary foldEach(std::string_view utf8, SuperscriptAlef reading, Sink&& sink) {
  const auto& arabic =
      reading == SuperscriptAlef::AsAlef ? kArabicAsAlefEncoded : kArabicDroppedEncoded;
  const std::uint8_t* s = bytes(utf8);
  const std::size_t length = utf8.size();
  FoldSummary summary;
  std::size_t i = 0;
  while (i < length) {
    const std::size_t begin = i;
    const std::uint32_t lead = s[i];
    const std::uint32_t next = i + 1 < length ? s[i + 1] : 0;
    const bool ascii = lead < 0x80;
    // U+0600..U+06FF: a lead byte D8..DB and any continuation byte.
    const bool arabicBlock = ((lead & 0xFC) == 0xD8) & ((next & 0xC0) == 0x80);
    if (ascii | arabicBlock) {
      const std::uint32_t offset = (lead & 0x03u) << 6 | (next & 0x3Fu);
      const Encoded& folded = ascii ? kAsciiEncoded[lead] : arabic[offset];
      summary.hasSuperscriptAlef |= arabicBlock & (offset == kSuperscriptAlef - 0x0600);
      i += ascii ? 1 : 2;
      sink(folded, begin, i);
      summary.characters += folded.length != 0;
    } else {
      const Encoded folded =
          encode(foldCodePoint(codec::nextCodePoint(utf8, i), arabicTable(reading)));
      sink(folded, begin, i);
      summary.characters += folded.length != 0;
    }
  }
  return summary;
}

}  // namespace

FoldSummary appendFolded(std::string_view utf8, SuperscriptAlef reading, std::string& out) {
  // Characters gather in a buffer on the stack rather than go one by one into out.
  char buffer[1024];
  std::size_t used = 0;
  const FoldSummary summary =
      foldEach(utf8, reading, [&](const Encoded& c, std::size_t, std::size_t) {
        if (used > sizeof buffer - sizeof c.bytes) {
          out.append(buffer, used);
          used = 0;
        }
        std::memcpy(buffer + used, c.bytes, sizeof c.bytes);
        used += c.length;
      });
  out.append(buffer, used);
  return summary;
}

std::string fold(std::string_view utf8, SuperscriptAlef reading) {
  std::string out;
  appendFolded(utf8, reading, out);
  return out;
}

std::size_t foldedLength(std::string_view utf8, SuperscriptAlef reading) {
  return foldEach(utf8, reading, [](const Encoded&, std::size_t, std::size_t) {}).characters;
}

std::vector<std::string> foldedReadings(std::string_view term) {
  std::vector<std::string> readings(1);
  if (appendFolded(term, SuperscriptAlef::AsAlef, readings.front()).hasSuperscriptAlef) {
    readings.push_back(fold(term, SuperscriptAlef::Dropped));
  }
  return readings;
}

SourceMappedFold foldWithSourceMap(std::string_view utf8, SuperscriptAlef reading) {
  SourceMappedFold folded;
  folded.reading = reading;
  folded.text.reserve(utf8.size());
  folded.source.reserve(utf8.size());
  foldEach(utf8, reading, [&folded](const Encoded& c, std::size_t begin, std::size_t end) {
    if (c.length == 0) return;
    folded.text.append(c.bytes, c.length);
    folded.source.insert(folded.source.end(), c.length, ByteRange{begin, end});
  });
  return folded;
}

ByteRange originalRange(std::string_view original, const SourceMappedFold& folded,
                        std::size_t foldedBegin, std::size_t foldedEnd) {
  if (foldedBegin >= foldedEnd || foldedEnd > folded.source.size()) return {};
  const std::size_t length = original.size();
  const auto codePointAt = [&](std::size_t at) { return codec::nextCodePoint(original, at); };

  ByteRange range{folded.source[foldedBegin].begin, folded.source[foldedEnd - 1].end};

  // A match that starts on a mark takes in the letter it sits on.
  std::size_t i = foldedBegin;
  while (i > 0 && codec::isCombiningMark(codePointAt(range.begin))) {
    i = codec::previousCodePointStart(folded.text, i);
    range.begin = folded.source[i].begin;
  }

  // And ends after the marks of its last letter, and what folded away there.
  const ArabicTable& arabic = arabicTable(folded.reading);
  while (range.end < length) {
    std::size_t next = range.end;
    const char32_t c = codec::nextCodePoint(original, next);
    if (!codec::isCombiningMark(c) && foldCodePoint(c, arabic) != kDrop) break;
    range.end = next;
  }
  return range;
}

}  // namespace zelvaran
