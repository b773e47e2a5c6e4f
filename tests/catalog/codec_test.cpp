#include "catalog/codec.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <random>

#include "tests/catalog/sample_json.h"

namespace zelvaran::codec {
namespace {

std::u16string utf16Of(std::string_view utf8) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return std::u16string(text.getBuffer(), text.getBuffer() + text.length());
}

std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// ICU's own windows-1256 table is the reference for the code page itself.
TEST(Codec, EveryByteMapsAsTheCodePageSaysAndBack) {
  const std::string bytes = allBytes();
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("windows-1256", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  std::u16string reference(256, u'\0');
  ucnv_toUChars(converter, reference.data(), 256, bytes.data(), 256, &status);
  ucnv_close(converter);
  ASSERT_TRUE(U_SUCCESS(status));

  EXPECT_EQ(toUtf16(bytes), reference);
  EXPECT_EQ(fromUtf16(reference), bytes);
  EXPECT_EQ(fromUtf8(toUtf8(bytes)), bytes);
  EXPECT_EQ(fromCodePageUtf8(toUtf8(bytes)), bytes);
  EXPECT_TRUE(isCodePageText(toUtf8(bytes)));
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(fromUtf8(toUtf8(one)), one) << b;
  }
}

TEST(Codec, BestFitForPersianAndQuranicText) {
  struct Case {
    const char* name;
    const char* unicode;
    const char* expected;  // UTF-8 of the windows-1256 result
  };
  const Case cases[] = {
      {"Persian yeh", "\u06CC", "\u064A"},
      {"Persian digits", "\u06F1\u06F2\u06F0", "120"},
      {"Arabic-Indic digits", "\u0664\u0665", "45"},
      {"alef wasla", "\u0671\u0644", "\u0627\u0644"},
      {"Uthmani sukun", "\u0645\u06E1", "\u0645\u0652"},
      {"open fathatan", "\u0629\u0657", "\u0629\u064B"},
      {"open dammatan", "\u0629\u065E", "\u0629\u064C"},
      {"open kasratan", "\u0629\u0656", "\u0629\u064D"},
      {"pause signs dropped", "\u0627\u06D6\u06D7\u06DA\u06DE \u06E9", "\u0627 "},
      {"small waw and yeh dropped", "\u0647\u06E5\u06E6", "\u0647"},
      {"superscript alef dropped", "\u0630\u0670\u0644", "\u0630\u0644"},
      {"alef and maddah compose", "\u0627\u0653", "\u0622"},
      {"waw and hamza compose", "\u0648\u0654", "\u0624"},
      {"maddah that does not compose", "\u0628\u0653", "\u0628"},
      {"hamza that does not compose", "\u06CC\u0654", "\u064A"},
      {"thin and ideographic spaces", "a\u2009b\u3000c", "a b c"},
      {"zero-width space dropped", "a\u200Bb", "ab"},
      {"ZWNJ kept", "\u0645\u06CC\u200C\u0634", "\u0645\u064A\u200C\u0634"},
      {"harakat in canonical order", "\u0628\u0651\u064E", "\u0628\u064E\u0651"},
      {"shadda before an open tanween", "\u0628\u0651\u0657", "\u0628\u0651\u064B"},
      {"accented Latin to its base", "\u00E1", "a"},
      {"lam-alef ligature to its letters", "\uFEFB", "\u0644\u0627"},
      {"nothing reasonable", "\u4E2D\U0001F600", "??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf8(fromUtf8(c.unicode)), c.expected) << c.name;
    EXPECT_EQ(toUtf8(fromUtf16(utf16Of(c.unicode))), c.expected) << c.name << " (UTF-16)";
  }
}

// Each malformed sequence becomes one "?" per piece that ICU would replace,
// and the text around it survives.
TEST(Codec, MalformedUtf8BecomesQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       "a?b"},  // never valid
      {"a\x80"
       "b",
       "a?b"},          // lone continuation byte
      {"a\xD8", "a?"},  // cut short at the end
      {"\xD8"
       "a",
       "?a"},                                 // cut short before ASCII
      {"\xC0\xAF", "??"},                     // overlong
      {"\xED\xA0\x80", "???"},                // surrogate
      {"\xF4\x90\x80\x80", "????"},           // beyond U+10FFFF
      {"\xD9\x8E\xFF\xD8\xA8", "\xF3?\xC8"},  // fatha, bad byte, beh
  };
  for (const Case& c : cases)
    EXPECT_EQ(fromUtf8(c.utf8), c.expected) << ::testing::PrintToString(c.utf8);
}

// The fast path (no ICU) must give what composition and the table give.
TEST(Codec, FastPathAgreesWithTheFullConversion) {
  std::u16string alphabet = u"ab <>\n";
  for (char16_t c = 0x0621; c <= 0x0652; ++c) alphabet.push_back(c);  // letters and harakat
  alphabet += u"\u067E\u06A9\u06AF\u200C\u00E9";
  std::mt19937 random(5);
  for (int n = 0; n < 2000; ++n) {
    std::u16string text;
    for (std::size_t length = random() % 12; length > 0; --length) {
      text.push_back(alphabet[random() % alphabet.size()]);
    }
    const std::string utf8 = toUtf8(fromUtf16(text));  // code-page text, any mark order
    std::string raw;
    for (char16_t c : text) raw += toUtf8(fromUtf16(std::u16string(1, c)));
    EXPECT_EQ(fromUtf8(raw), fromUtf16(text)) << raw;
    // What the store keeps decodes byte for byte.
    EXPECT_EQ(fromCodePageUtf8(utf8), fromUtf16(text));
    EXPECT_EQ(isCodePageText(raw), toUtf8(fromUtf8(raw)) == raw) << raw;
  }
}

// The sample's Uthmani Arabic has thousands of characters outside the code
// page; every one must find a form or be dropped, never become a "?".
TEST(Codec, NoTextOfTheSampleTurnsIntoAQuestionMark) {
  int texts = 0;
  for (const auto& table : zelvaran::testing::sampleCatalog().tables) {
    for (const auto& row : table.rows) {
      for (const auto& cell : row) {
        const auto* text = std::get_if<std::string>(&cell);
        if (!text) continue;
        ++texts;
        const std::string converted = fromUtf8(*text);
        EXPECT_EQ(std::count(converted.begin(), converted.end(), '?'),
                  std::count(text->begin(), text->end(), '?'))
            << table.name << " " << std::get<std::int64_t>(row[0]);
      }
    }
  }
  EXPECT_GT(texts, 1000);
}

}  // namespace
}  // namespace zelvaran::codec
