#include "catalog/codec.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <array>
#include <unordered_map>

namespace zelvaran::codec {
namespace {

// windows-1256, bytes 0x80..0xFF. Every byte of the code page is defined.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,  //
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,  //
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  //
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  //
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,  //
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,  //
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,  //
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,  //
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,  //
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,  //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,  //
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,  //
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

constexpr char kDrop = 0;  // marker in the best-fit result: emit nothing

class ReverseTable {
 public:
  ReverseTable() {
    for (int i = 0; i < 128; ++i) map_[kHighHalf[i]] = static_cast<char>(0x80 + i);
  }
  // The byte for code point c, kDrop for "emit nothing", or '?' when none fits.
  char lookup(char32_t c) const {
    if (c < 0x80) return static_cast<char>(c);
    if (auto it = map_.find(c); it != map_.end()) return it->second;
    return bestFit(c);
  }

 private:
  char byteOf(char32_t c) const { return map_.at(c); }

  char bestFit(char32_t c) const {
    if (c == 0x06CC) return byteOf(0x064A);                     // Persian yeh -> Arabic yeh
    if (c >= 0x0660 && c <= 0x0669) return char('0' + (c - 0x0660));  // Arabic-Indic digits
    if (c >= 0x06F0 && c <= 0x06F9) return char('0' + (c - 0x06F0));  // Persian digits
    if (c == 0x0671) return byteOf(0x0627);                     // alef wasla -> alef
    if (c == 0x06E1) return byteOf(0x0652);                     // Uthmani sukun -> sukun
    if (c == 0x0657) return byteOf(0x064B);                     // open fathatan
    if (c == 0x065E) return byteOf(0x064C);                     // open dammatan
    if (c == 0x0656) return byteOf(0x064D);                     // open kasratan
    if (c >= 0x06D6 && c <= 0x06ED) return kDrop;               // Quranic signs
    if (c == 0x0670) return kDrop;                              // superscript alef
    if (c >= 0x0653 && c <= 0x065F) return kDrop;               // marks that did not compose
    if ((c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000) return ' ';
    return '?';
  }

  std::unordered_map<char32_t, char> map_;
};

const ReverseTable& reverseTable() {
  static const ReverseTable table;
  return table;
}

char16_t toUnicode(unsigned char byte) {
  return byte < 0x80 ? char16_t(byte) : kHighHalf[byte - 0x80];
}

std::string fromUnicodeString(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::UnicodeString composed = U_SUCCESS(status) ? nfc->normalize(text, status) : text;
  if (U_FAILURE(status)) composed = text;

  const ReverseTable& table = reverseTable();
  std::string out;
  out.reserve(static_cast<std::size_t>(composed.length()));
  for (int32_t i = 0; i < composed.length();) {
    UChar32 c = composed.char32At(i);
    i = composed.moveIndex32(i, 1);
    // Lone surrogates come through as themselves: no form in the code page.
    char byte = (c >= 0xD800 && c <= 0xDFFF) ? '?' : table.lookup(static_cast<char32_t>(c));
    if (byte != kDrop || c == 0) out.push_back(byte);
  }
  return out;
}

}  // namespace

std::string toUtf8(std::string_view cp1256) {
  std::string out;
  out.reserve(cp1256.size() * 2);
  for (unsigned char byte : cp1256) {
    char16_t c = toUnicode(byte);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string toUtf16(std::string_view cp1256) {
  std::u16string out;
  out.reserve(cp1256.size());
  for (unsigned char byte : cp1256) out.push_back(toUnicode(byte));
  return out;
}

std::string fromUtf8(std::string_view utf8) {
  // ICU replaces malformed sequences with U+FFFD, which has no form here: "?".
  return fromUnicodeString(icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))));
}

std::string fromUtf16(std::u16string_view utf16) {
  return fromUnicodeString(
      icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size())));
}

}  // namespace zelvaran::codec
