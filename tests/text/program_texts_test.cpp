// The program's own words: all in one table, spelt the Persian way, and none
// written anywhere else in the program's sources.

#include "text/program_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/text/string_literals.h"
#include "text/codec.h"

namespace zelvaran {
namespace {

namespace fs = std::filesystem;

// The Arabic yeh, kaf and alef maksura: Persian writes ی and ک.
bool isArabicOnlyLetter(char32_t c) { return c == 0x064A || c == 0x0643 || c == 0x0649; }

bool isArabicScript(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

template <typename Predicate>
bool holdsAny(std::string_view text, Predicate predicate) {
  for (std::size_t i = 0; i < text.size();) {
    if (predicate(codec::nextCodePoint(text, i))) return true;
  }
  return false;
}

// The wordings the reader has always shown, kept letter for letter with
// their Arabic letters: the one exception to the Persian spelling.
const std::map<ProgramText, std::string_view>& keptWordings() {
  static const std::map<ProgramText, std::string_view> wordings = {
      {ProgramText::FullScreen, "نمايش تمام صفحه"},
      {ProgramText::ExactLabel, "دقيق"},
      {ProgramText::SearchTextTooShort, "عبارت مناسبي را براي جستجو وارد نکرده ايد"},
      {ProgramText::FatalError,
       "بعلت خطاي بوجود آمده برنامه نميتواند روال عادي خود را ادامه دهد\n\r\n\r"
       "                                                       "
       "لطفا برنامه را دوباره اجرا نماييد"},
      {ProgramText::SearchCaption, "جستجوي عبارت"},
      {ProgramText::ResultCount, "تعداد کل نتايج"},
      {ProgramText::LatestQuestions, "آخرين سوالات"},
      {ProgramText::BackToResults, "بازگشت به نتايج جستجو"},
  };
  return wordings;
}

TEST(ProgramTexts, AreSpeltThePersianWaySaveTheKeptWordings) {
  for (int i = 0; i < static_cast<int>(ProgramText::Count); ++i) {
    const auto id = static_cast<ProgramText>(i);
    const std::string_view text = programText(id);
    EXPECT_FALSE(text.empty()) << "text " << i;
    EXPECT_TRUE(codec::isCleanUtf8(text)) << "text " << i;
    if (const auto kept = keptWordings().find(id); kept != keptWordings().end()) {
      EXPECT_EQ(text, kept->second) << "text " << i << " is kept as it has always been";
    } else {
      EXPECT_FALSE(holdsAny(text, isArabicOnlyLetter)) << "text " << i << ": " << text;
    }
  }
}

TEST(ProgramTexts, FillTheirPlacesInOrder) {
  const struct {
    std::string filled;
    std::string_view expected;
  } cases[] = {
      {programText(ProgramText::PlaceOnPage, {"دعاها", "3"}), "دعاها، صفحه‌ی 3"},
      // What a value holds goes in as it is, a place of its own included.
      {programText(ProgramText::NothingFound, {"{}"}), "هیچ دعایی با عبارت «{}» پیدا نشد."},
      // A place without a value stays; a value without a place is left out.
      {programText(ProgramText::PlaceOnPage, {"دعاها"}), "دعاها، صفحه‌ی {}"},
      {programText(ProgramText::Copy, {"x"}), "رونوشت"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.filled, c.expected);
}

// The scan below relies on finding every literal and no comment.
TEST(SourceLiterals, AreFoundWhereverWrittenAndNeverInComments) {
  const std::string_view source =
      "// \"not a literal\"\n"
      "/* 'nor this' */ auto a = \"one \\\" still one\";\n"
      "auto b = R\"x(two \")\" still)x\"; auto c = u8R\"(three)\";\n"
      "int d = 1'000'000; char e = '\\'';\n"
      "var f = `four`; BAR\"five\";\n";
  const std::vector<test::SourceLiteral> found = test::sourceLiterals(source);
  const std::vector<std::pair<int, std::string>> expected = {{2, "one \\\" still one"},
                                                             {3, "two \")\" still"},
                                                             {3, "three"},
                                                             {4, "\\'"},
                                                             {5, "four"},
                                                             {5, "five"}};
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].line, expected[i].first) << i;
    EXPECT_EQ(found[i].text, expected[i].second) << i;
  }
}

std::string fileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Persian or Arabic text in a literal of the program's sources belongs in the
// table; the letters the search folds are written as escapes.
TEST(ProgramSources, WriteTheirWordsOnlyInTheTable) {
  const fs::path root = ZELVARAN_SOURCE_DIR;
  const fs::path table = root / "text" / "program_texts.cpp";
  int filesRead = 0;
  for (const char* folder : {"text", "import", "jet_reader", "catalog", "places", "pages", "search",
                             "reader", "headless", "splash", "app", "launcher", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      const fs::path extension = path.extension();
      if (extension != ".cpp" && extension != ".h" && extension != ".js") continue;
      if (path == table) continue;
      ++filesRead;
      for (const test::SourceLiteral& literal : test::sourceLiterals(fileText(path))) {
        EXPECT_FALSE(holdsAny(literal.text, isArabicScript))
            << fs::relative(path, root).string() << ":" << literal.line << ": \"" << literal.text
            << "\" belongs in text/program_texts.cpp";
      }
    }
  }
  EXPECT_GT(filesRead, 100);
}

}  // namespace
}  // namespace zelvaran
