#include "text/codec.h"

#include <gtest/gtest.h>

namespace zelvaran::codec {
namespace {

TEST(Codec, WellFormedTextIsKeptAndEveryBadByteBecomesOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string text;
    std::string sanitized;
    std::size_t codePoints;
  } cases[] = {
      {"", "", 0},
      {"plain", "plain", 5},
      {"رَبِّ ٱلۡعَٰلَمِينَ", "رَبِّ ٱلۡعَٰلَمِينَ", 19},             // marks kept in their stored order
      {r, r, 1},                                    // a real U+FFFD stays one
      {std::string("a\0b", 3), "a" + r + "b", 3},   // NUL
      {"a\x80z", "a" + r + "z", 3},                 // stray continuation byte
      {"\xC0\x80", r + r, 2},                       // overlong NUL
      {"\xED\xA0\x80", r + r + r, 3},               // lone surrogate
      {"\xF4\x90\x80\x80", r + r + r + r, 4},       // beyond U+10FFFF
      {"\xD8", r, 1},                               // cut short
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 1},  // outside the basic plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sanitizedUtf8(c.text), c.sanitized) << c.text;
    // NUL is well-formed UTF-8, but not text a page can hold.
    EXPECT_EQ(isValidUtf8(c.text), c.text == c.sanitized || c.text.find('\0') != std::string::npos)
        << c.text;
    EXPECT_EQ(codePointCount(c.text), c.codePoints) << c.text;
  }
}

TEST(Codec, OffsetsCountCharactersNotBytes) {
  const std::string text = "aبc";  // 1 + 2 + 1 bytes
  EXPECT_EQ(byteOffsetOfCodePoint(text, 0), 0u);
  EXPECT_EQ(byteOffsetOfCodePoint(text, 1), 1u);
  EXPECT_EQ(byteOffsetOfCodePoint(text, 2), 3u);
  EXPECT_EQ(byteOffsetOfCodePoint(text, 3), 4u);
  EXPECT_EQ(byteOffsetOfCodePoint(text, 9), 4u);
}

// Menu caches of older versions are windows-1256: the Persian letters of the
// code page, its punctuation and ASCII read back as what they were.
TEST(Codec, Windows1256ReadsAsItsCharacters) {
  EXPECT_EQ(windows1256ToUtf8("abc <b>"), "abc <b>");
  EXPECT_EQ(windows1256ToUtf8("\xC7\xE1\xE1\xE5"), "الله");
  EXPECT_EQ(windows1256ToUtf8("\x81\x8D\x8E\x90\x98"), "پچژگک");
  EXPECT_EQ(windows1256ToUtf8("\xED\xEC"), "يى");
  EXPECT_EQ(windows1256ToUtf8("\xAB\xBB\xA1\xBA\x9D"), "«»،؛\u200C");
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string converted = windows1256ToUtf8(all);
  EXPECT_TRUE(isValidUtf8(converted));
  EXPECT_EQ(codePointCount(converted), 255u);  // every byte is a character
}

}  // namespace
}  // namespace zelvaran::codec
