#include "tests/text/string_literals.h"

#include <cctype>

namespace zelvaran::test {
namespace {

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads source from one place to the next, counting lines.
class SourceReader {
 public:
  explicit SourceReader(std::string_view source) : source_(source) {}

  bool atEnd() const { return at_ >= source_.size(); }
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < source_.size() ? source_[at_ + ahead] : '\0';
  }
  char previous() const { return at_ > 0 ? source_[at_ - 1] : '\0'; }
  bool startsWith(std::string_view text) const { return source_.substr(at_).starts_with(text); }
  int line() const { return line_; }
  std::size_t position() const { return at_; }

  char take() {
    const char c = source_[at_++];
    if (c == '\n') ++line_;
    return c;
  }
  void skip(std::size_t count) {
    for (std::size_t i = 0; i < count && !atEnd(); ++i) take();
  }
  // Takes everything up to and including end; what came before it.
  std::string takeThrough(std::string_view end) {
    std::string taken;
    while (!atEnd() && !startsWith(end)) taken += take();
    skip(end.size());
    return taken;
  }
  // Takes a quoted literal's body after its opening quote, escapes and all.
  std::string takeQuoted(char quote) {
    std::string taken;
    while (!atEnd() && peek() != quote) {
      if (peek() == '\\') taken += take();
      if (!atEnd()) taken += take();
    }
    skip(1);
    return taken;
  }

 private:
  std::string_view source_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// A raw string's opening R sits right before the quote, alone or after a
// u8, u, U or L prefix: not the last letter of some other name.
bool opensRawString(std::string_view source, std::size_t quoteAt) {
  if (quoteAt == 0 || source[quoteAt - 1] != 'R') return false;
  std::size_t start = quoteAt - 1;
  while (start > 0 && isWordByte(source[start - 1])) --start;
  const std::string_view prefix = source.substr(start, quoteAt - 1 - start);
  return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

}  // namespace

std::vector<SourceLiteral> sourceLiterals(std::string_view source) {
  std::vector<SourceLiteral> literals;
  SourceReader reader(source);
  while (!reader.atEnd()) {
    if (reader.startsWith("//")) {
      reader.takeThrough("\n");
    } else if (reader.startsWith("/*")) {
      reader.skip(2);
      reader.takeThrough("*/");
    } else if (reader.peek() == '"' && opensRawString(source, reader.position())) {
      const int line = reader.line();
      reader.take();
      const std::string delimiter = reader.takeThrough("(");
      literals.push_back({line, reader.takeThrough(")" + delimiter + "\"")});
    } else if (reader.peek() == '"' || reader.peek() == '`' ||
               (reader.peek() == '\'' && !isWordByte(reader.previous()))) {
      const int line = reader.line();
      const char quote = reader.take();
      literals.push_back({line, reader.takeQuoted(quote)});
    } else {
      reader.take();
    }
  }
  return literals;
}

}  // namespace zelvaran::test
