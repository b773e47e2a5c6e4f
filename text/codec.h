#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text is UTF-8 from end to end: the catalogue's values, the pages, the menu
// cache and what the window shows. This is the program's one UTF-8 decoder,
// and the one windows-1256 conversion left (for menu caches written by older
// versions).
namespace zelvaran::codec {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point at text[i], advancing i past it. A byte that does not start a
// well-formed sequence (overlong, surrogate, beyond U+10FFFF or cut short)
// reads as U+FFFD and i advances by that one byte. Requires i < text.size().
char32_t nextCodePoint(std::string_view text, std::size_t& i);

// True when text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// True when text is well-formed UTF-8 without NUL: what sanitizedUtf8 keeps
// as it is.
bool isCleanUtf8(std::string_view text);

// The text with every byte that is not part of well-formed UTF-8, and every
// NUL, replaced by U+FFFD; clean text comes back unchanged.
std::string sanitizedUtf8(std::string_view text);

// The UTF-8 form of a code point: the program's one encoder (usable in
// constant tables).
struct Utf8Bytes {
  std::array<char, 4> bytes{};
  std::uint8_t length = 0;
};
constexpr Utf8Bytes utf8Bytes(char32_t c) {
  const auto byte = [](char32_t b) { return static_cast<char>(static_cast<std::uint8_t>(b)); };
  Utf8Bytes out;
  if (c < 0x80) {
    out.length = 1;
    out.bytes[0] = byte(c);
  } else if (c < 0x800) {
    out.length = 2;
    out.bytes[0] = byte(0xC0 | c >> 6);
    out.bytes[1] = byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out.length = 3;
    out.bytes[0] = byte(0xE0 | c >> 12);
    out.bytes[1] = byte(0x80 | (c >> 6 & 0x3F));
    out.bytes[2] = byte(0x80 | (c & 0x3F));
  } else {
    out.length = 4;
    out.bytes[0] = byte(0xF0 | c >> 18);
    out.bytes[1] = byte(0x80 | (c >> 12 & 0x3F));
    out.bytes[2] = byte(0x80 | (c >> 6 & 0x3F));
    out.bytes[3] = byte(0x80 | (c & 0x3F));
  }
  return out;
}

// Appends the UTF-8 form of a code point.
inline void appendUtf8(char32_t c, std::string& out) {
  const Utf8Bytes encoded = utf8Bytes(c);
  out.append(encoded.bytes.data(), encoded.length);
}

// Where the code point before the one at byte `at` starts (at > 0).
std::size_t previousCodePointStart(std::string_view text, std::size_t at);

// True for a combining mark (Unicode category M: vowel signs, shadda, ...),
// which belongs with the letter before it.
bool isCombiningMark(char32_t c);

// How many code points (bad bytes counting one each) text holds.
std::size_t codePointCount(std::string_view text);

// The byte offset where code point number n (from 0) starts; text.size() when
// the text holds n code points or fewer.
std::size_t byteOffsetOfCodePoint(std::string_view text, std::size_t n);

// windows-1256 bytes to UTF-8, by ICU's converter.
std::string windows1256ToUtf8(std::string_view bytes);

}  // namespace zelvaran::codec
