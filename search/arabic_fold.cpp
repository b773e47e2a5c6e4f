#include "search/arabic_fold.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "text/codec.h"

namespace zelvaran {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kAlef = 0x0627;
constexpr char32_t kYeh = 0x064A;
constexpr char32_t kSuperscriptAlef = 0x0670;
constexpr char32_t kZeroWidthNonJoiner = 0x200C;

// What a folded character does beside its neighbours.
enum class Role : std::uint8_t {
  Letter,   // everything that is simply written
  Dropped,  // folds to nothing
  Space,    // a run of them is one space
  Alef,     // swallows a hamza on the line before it
  Hamza,    // the hamza on the line
  Carrier,  // waw and alef maksura, which a superscript alef may replace
  Mark,     // the superscript alef
};

struct CodeRange {
  char32_t first;
  char32_t last;
};

struct Replacement {
  char32_t from;
  char32_t to;
};

// The table of arabic_fold.h for the Arabic block U+0600..U+06FF.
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
    {0x0649, kYeh},    // alef maksura
    {0x06CC, kYeh},    // Persian yeh
    {0x06D0, kYeh},    // yeh with two dots below
    {0x0626, kYeh},    // yeh with hamza above
    {0x06E7, kYeh},    // small high yeh: a yeh that everyday spelling writes
    {0x06A9, 0x0643},  // keheh
    {0x0629, 0x0647},  // teh marbuta
    {0x06C0, 0x0647},  // heh with yeh above
    {0x0624, 0x0648},  // waw with hamza above
};

constexpr CodeRange kArabicDigitBlocks[] = {
    {0x0660, 0x0669},  // Arabic-Indic
    {0x06F0, 0x06F9},  // extended Arabic-Indic (Persian)
};

// A folded character as UTF-8 with its role; length 0 for one that folds away.
struct Entry {
  std::uint8_t length = 0;
  Role role = Role::Letter;
  char bytes[4] = {};
};

constexpr Entry encode(char32_t c, Role role) {
  Entry e;
  e.role = role;
  if (role == Role::Dropped || role == Role::Mark) return e;
  const codec::Utf8Bytes encoded = codec::utf8Bytes(c);
  e.length = encoded.length;
  for (std::uint8_t i = 0; i < encoded.length; ++i) e.bytes[i] = encoded.bytes[i];
  return e;
}

using ArabicTable = std::array<Entry, 0x100>;

constexpr ArabicTable makeArabicTable() {
  std::array<char32_t, 0x100> folded{};
  std::array<Role, 0x100> roles{};
  for (char32_t i = 0; i < folded.size(); ++i) folded[i] = 0x0600 + i;
  for (CodeRange range : kDroppedArabic) {
    for (char32_t c = range.first; c <= range.last; ++c) roles[c - 0x0600] = Role::Dropped;
  }
  for (Replacement r : kArabicLetters) {
    folded[r.from - 0x0600] = r.to;
    roles[r.from - 0x0600] = r.to == kAlef ? Role::Alef : Role::Letter;
  }
  for (CodeRange digits : kArabicDigitBlocks) {
    for (char32_t c = digits.first; c <= digits.last; ++c)
      folded[c - 0x0600] = U'0' + (c - digits.first);
  }
  roles[kAlef - 0x0600] = Role::Alef;
  roles[0x0621 - 0x0600] = Role::Hamza;
  roles[0x0648 - 0x0600] = Role::Carrier;  // waw
  roles[0x0649 - 0x0600] = Role::Carrier;  // alef maksura, folded to yeh
  roles[kSuperscriptAlef - 0x0600] = Role::Mark;
  ArabicTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = encode(folded[i], roles[i]);
  return table;
}

using AsciiTable = std::array<Entry, 0x80>;

constexpr AsciiTable makeAsciiTable() {
  AsciiTable table{};
  for (char32_t c = 0; c < table.size(); ++c) {
    const bool upper = c >= U'A' && c <= U'Z';
    const bool space = c == U' ' || (c >= U'\t' && c <= U'\r');  // the ASCII White_Space
    table[c] = space   ? encode(U' ', Role::Space)
               : upper ? encode(c - U'A' + U'a', Role::Letter)
                       : encode(c, Role::Letter);
  }
  table[0] = encode(kReplacement, Role::Letter);  // NUL would end the text for C string consumers
  return table;
}

constexpr ArabicTable kArabic = makeArabicTable();
constexpr AsciiTable kAscii = makeAsciiTable();

// The entry of any code point.
Entry entryOf(char32_t c) {
  if (c < 0x80) return kAscii[c];
  if (c - 0x0600 < 0x100) return kArabic[c - 0x0600];
  if (c == kZeroWidthNonJoiner) return encode(c, Role::Dropped);
  if (u_isUWhiteSpace(static_cast<UChar32>(c))) return encode(U' ', Role::Space);
  return encode(c, Role::Letter);
}

// Runs the fold into out, which takes put(entry, begin, end) for a folded
// character with its original byte range, unput(bytes) to take back the last
// one, and mark(onCarrier, begin, end) for a superscript alef.
template <class Output>
void foldInto(std::string_view utf8, Output& out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::size_t length = utf8.size();
  Role last = Role::Letter;  // of the last character put; a mark ends a carrier or hamza
  std::size_t hamzaBegin = 0;
  std::size_t i = 0;
  while (i < length) {
    std::size_t begin = i;
    const std::uint32_t lead = s[i];
    const std::uint32_t next = i + 1 < length ? s[i + 1] : 0;
    Entry slow;
    const Entry* entry;
    // ASCII, and U+0600..U+06FF (a lead byte D8..DB and a continuation byte):
    // nearly every character of a catalogue, one look-up each.
    if (lead < 0x80) {
      entry = &kAscii[lead];
      ++i;
    } else if ((lead & 0xFC) == 0xD8 && (next & 0xC0) == 0x80) {
      entry = &kArabic[(lead & 0x03u) << 6 | (next & 0x3Fu)];
      i += 2;
    } else {
      slow = entryOf(codec::nextCodePoint(utf8, i));
      entry = &slow;
    }
    switch (entry->role) {
      case Role::Dropped:
        continue;
      case Role::Mark:
        out.mark(last == Role::Carrier, begin, i);
        if (last == Role::Carrier || last == Role::Hamza) last = Role::Letter;
        continue;
      case Role::Space:
        if (last == Role::Space) continue;
        break;
      case Role::Alef:
        if (last == Role::Hamza) {
          out.unput(2);
          begin = hamzaBegin;
        }
        break;
      case Role::Hamza:
        hamzaBegin = begin;
        break;
      default:
        break;
    }
    out.put(*entry, begin, i);
    last = entry->role;
  }
}

// Writes into a string with room made beforehand, so that each character is
// one copy of four bytes. Folded text is rarely longer than the original (a
// stray byte becomes the three of U+FFFD): the room grows when it must.
class StringOutput {
 public:
  StringOutput(std::string& text, std::vector<AlefMark>& marks, std::size_t inputBytes)
      : text_(text), marks_(marks), at_(text.size()), inputBytes_(inputBytes) {
    text_.resize(at_ + inputBytes + 4);
  }
  ~StringOutput() { text_.resize(at_); }
  StringOutput(const StringOutput&) = delete;
  StringOutput& operator=(const StringOutput&) = delete;

  void put(const Entry& c, std::size_t, std::size_t) {
    // At most three bytes an input byte in all.
    if (at_ + sizeof c.bytes > text_.size()) text_.resize(text_.size() + 2 * inputBytes_);
    std::memcpy(text_.data() + at_, c.bytes, sizeof c.bytes);
    at_ += c.length;
  }
  void unput(std::size_t bytes) { at_ -= bytes; }
  void mark(bool onCarrier, std::size_t, std::size_t) { marks_.push_back({at_, onCarrier}); }

 private:
  std::string& text_;
  std::vector<AlefMark>& marks_;
  std::size_t at_;
  std::size_t inputBytes_;
};

class MappedOutput {
 public:
  explicit MappedOutput(SourceMappedFold& folded) : folded_(folded) {}
  void put(const Entry& c, std::size_t begin, std::size_t end) {
    folded_.text.append(c.bytes, c.length);
    folded_.source.insert(folded_.source.end(), c.length, ByteRange{begin, end});
  }
  void unput(std::size_t bytes) {
    folded_.text.resize(folded_.text.size() - bytes);
    folded_.source.resize(folded_.source.size() - bytes);
  }
  void mark(bool onCarrier, std::size_t begin, std::size_t end) {
    folded_.marks.push_back({folded_.text.size(), onCarrier});
    folded_.markSource.push_back({begin, end});
  }

 private:
  SourceMappedFold& folded_;
};

constexpr std::string_view kAlefUtf8 = "\u0627";

// The folded text with each of the given marks read as alef (the rest as
// nothing), the marks in text order.
std::string withAlefsAt(std::string_view folded, const std::vector<std::size_t>& offsets) {
  std::string out;
  out.reserve(folded.size() + 2 * offsets.size());
  std::size_t done = 0;
  for (std::size_t at : offsets) {
    out.append(folded.substr(done, at - done));
    out.append(kAlefUtf8);
    done = at;
  }
  out.append(folded.substr(done));
  return out;
}

}  // namespace

void appendFolded(std::string_view utf8, std::string& out, std::vector<AlefMark>& marks) {
  StringOutput output(out, marks, utf8.size());
  foldInto(utf8, output);
}

std::string fold(std::string_view utf8, SuperscriptAlef reading) {
  std::string folded;
  std::vector<AlefMark> marks;
  appendFolded(utf8, folded, marks);
  if (reading == SuperscriptAlef::Dropped || marks.empty()) return folded;
  std::vector<std::size_t> offsets;
  for (const AlefMark& mark : marks) offsets.push_back(mark.at);
  return withAlefsAt(folded, offsets);
}

std::size_t foldedLength(std::string_view utf8, SuperscriptAlef reading) {
  return codec::codePointCount(fold(utf8, reading));
}

std::vector<std::string> foldedReadings(std::string_view term) {
  std::string folded;
  std::vector<AlefMark> marks;
  appendFolded(term, folded, marks);
  // Each mark multiplies the readings: nothing, an alef, and on a carrier an
  // alef in the carrier's place. Built from the last mark back, so that the
  // offsets of the marks still to come stay valid.
  std::vector<std::string> readings{folded};
  for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
    const std::size_t ways = mark->onCarrier ? 3 : 2;
    if (readings.size() * ways > kMostTermReadings) continue;
    const std::size_t before = readings.size();
    readings.reserve(before * ways);  // text below stays valid
    for (std::size_t r = 0; r < before; ++r) {
      const std::string& text = readings[r];
      readings.push_back(withAlefsAt(text, {mark->at}));
      if (mark->onCarrier) {
        // The carrier is the two-byte letter just before the mark.
        std::string replaced = text;
        replaced.replace(mark->at - 2, 2, kAlefUtf8);
        readings.push_back(std::move(replaced));
      }
    }
  }
  // Two marks in one place give the same readings twice.
  std::vector<std::string> distinct;
  for (std::string& reading : readings) {
    if (std::find(distinct.begin(), distinct.end(), reading) == distinct.end()) {
      distinct.push_back(std::move(reading));
    }
  }
  return distinct;
}

SourceMappedFold foldWithSourceMap(std::string_view utf8) {
  SourceMappedFold folded;
  folded.text.reserve(utf8.size());
  folded.source.reserve(utf8.size());
  MappedOutput output(folded);
  foldInto(utf8, output);
  return folded;
}

ByteRange originalRange(std::string_view original, const SourceMappedFold& folded,
                        std::size_t foldedBegin, std::size_t foldedEnd,
                        std::optional<std::size_t> firstMark) {
  const bool fromMark = firstMark && *firstMark < folded.markSource.size();
  if (foldedEnd > folded.source.size() || foldedBegin > foldedEnd) return {};
  if (foldedBegin == foldedEnd && !fromMark) return {};
  const std::size_t length = original.size();
  const auto codePointAt = [&](std::size_t at) { return codec::nextCodePoint(original, at); };

  ByteRange range;
  range.begin = fromMark ? folded.markSource[*firstMark].begin : folded.source[foldedBegin].begin;
  range.end = foldedEnd > foldedBegin ? folded.source[foldedEnd - 1].end
                                      : folded.markSource[*firstMark].end;

  // A match that starts on a mark takes in the letter it sits on.
  std::size_t i = foldedBegin;
  while (i > 0 && codec::isCombiningMark(codePointAt(range.begin))) {
    i = codec::previousCodePointStart(folded.text, i);
    range.begin = folded.source[i].begin;
  }

  // And ends after the marks of its last letter, and what folded away there.
  while (range.end < length) {
    std::size_t next = range.end;
    const char32_t c = codec::nextCodePoint(original, next);
    const Role role = entryOf(c).role;
    if (!codec::isCombiningMark(c) && role != Role::Dropped && role != Role::Mark) break;
    range.end = next;
  }
  return range;
}

}  // namespace zelvaran
