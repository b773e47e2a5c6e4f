/*
 * Reads JSON text into Value trees and writes them back. Reading is recursive descent: a parser
 * looks at the next character, hands over to the method for that kind of value, and comes back
 * through the same entry point for nested members and items. The methods share one position in the
 * text, and the first error ends the parse with an exception that names the place. Writing walks
 * the tree the same way and appends to one string. The UTF-8 check has no decoder of its own: it
 * wraps its text as a JSON string and parses that.
 */
#include "tools/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zelvaran::json {

// An integer beyond 2^53 may be rounded on its way to double. A value that is no number at all
// ends in std::bad_variant_access from std::get.
double Value::asNumber() const {
  if (isInteger()) return static_cast<double>(asInteger());
  return std::get<double>(data_);
}

// Searches from the front, in written order. The pointer leads into this value and holds only as
// long as the object is neither changed nor destroyed. Calling it on anything but an object throws
// std::bad_variant_access.
const Value* Value::find(std::string_view key) const {
  for (const auto& [name, value] : asObject()) {
    if (name == key) return &value;
  }
  return nullptr;
}

namespace {

// Limits the recursion of value(), object() and array(), so deeply nested input ends in a
// ParseError rather than an exhausted stack. The outermost value has depth 0, and a value at depth
// 256 is still read.
constexpr int kMaxDepth = 256;

// Each method for one kind of value starts with pos_ on that value's first character and leaves it
// just after the last one. The text is only viewed, so it has to outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool atEnd() {
    skipWhitespace();
    return pos_ >= text_.size();
  }

  Value value(int depth = 0) {
    if (depth > kMaxDepth) fail("nesting deeper than " + std::to_string(kMaxDepth));
    skipWhitespace();
    if (pos_ >= text_.size()) fail("unexpected end of input");
    switch (text_[pos_]) {
      case '{':
        return object(depth);
      case '[':
        return array(depth);
      case '"':
        return Value(string());
      case 't':
        literal("true");
        return Value(true);
      case 'f':
        literal("false");
        return Value(false);
      case 'n':
        literal("null");
        return Value();
      default:
        if (text_[pos_] == '-' || (text_[pos_] >= '0' && text_[pos_] <= '9')) return number();
        fail(std::string("unexpected character '") + text_[pos_] + "'");
    }
  }

  [[noreturn]] void fail(const std::string& what) const {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw ParseError("JSON error at line " + std::to_string(line) + ", column " +
                     std::to_string(column) + ": " + what);
  }

 private:
  void skipWhitespace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  void expect(char c) {
    skipWhitespace();
    if (pos_ >= text_.size() || text_[pos_] != c) fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  // Does not look past the word: "truex" leaves pos_ on the x, and parse() then refuses it as text
  // after the value.
  void literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) fail("invalid literal");
    pos_ += word.size();
  }

  Value object(int depth) {
    ++pos_;  // '{'
    Object members;
    skipWhitespace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return Value(std::move(members));
    }
    for (;;) {
      skipWhitespace();
      if (pos_ >= text_.size() || text_[pos_] != '"') fail("expected a member name in quotes");
      std::string key = string();
      // An Object is a vector of pairs and would keep both members, while find() would only see
      // the first, so a repeated name is refused here.
      for (const auto& member : members) {
        if (member.first == key) fail("duplicate member \"" + key + "\"");
      }
      expect(':');
      Value member = value(depth + 1);
      members.emplace_back(std::move(key), std::move(member));
      skipWhitespace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        // The loop starts over by demanding a quoted name, so a comma before the closing brace is
        // an error.
        continue;
      }
      expect('}');
      return Value(std::move(members));
    }
  }

  Value array(int depth) {
    ++pos_;  // '['
    Array items;
    skipWhitespace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return Value(std::move(items));
    }
    for (;;) {
      // After a comma a value has to follow: in "[1,]" value() meets the bracket and fails.
      items.push_back(value(depth + 1));
      skipWhitespace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      expect(']');
      return Value(std::move(items));
    }
  }

  Value number() {
    const std::size_t start = pos_;
    bool integral = true;
    if (text_[pos_] == '-') ++pos_;
    // A leading zero stands alone. In "012" the number ends after the 0, and parse() refuses the
    // rest.
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (pos_ < text_.size() && text_[pos_] >= '1' && text_[pos_] <= '9') {
      digits();
    } else {
      fail("invalid number");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      integral = false;
      ++pos_;
      if (!digits()) fail("invalid number: no digits after '.'");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      integral = false;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) fail("invalid number: no digits in the exponent");
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    if (integral) {
      std::int64_t n = 0;
      auto [end, error] = std::from_chars(first, last, n);
      // A whole number that does not fit 64 bits is not refused but read again as a double below:
      // 9223372036854775807 stays an integer, 9223372036854775808 becomes a double.
      if (error == std::errc() && end == last) return Value(n);
    }
    double d = 0;
    auto [end, error] = std::from_chars(first, last, d);
    // Catches numbers such as 1e999, which no double can hold.
    if (error != std::errc() || end != last || !std::isfinite(d)) fail("number out of range");
    return Value(d);
  }

  // Tells whether at least one digit was there, which number() needs after a point or an exponent
  // sign.
  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  unsigned hex4() {
    // Checked once for all four digits, so the loop can read without looking at the end again.
    if (pos_ + 4 > text_.size()) fail("truncated \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f')
        code |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        code |= unsigned(c - 'A' + 10);
      else
        fail("invalid \\u escape");
    }
    return code;
  }

  // Expects a code point up to 0x10FFFF that is no surrogate; string() sees to that. For example
  // 0x6A9 takes two bytes: 0xC0 | 0x1A is 0xDA and 0x80 | 0x29 is 0xA9.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }

  // Copies one UTF-8 encoded character, checking that it is well formed.
  void utf8Character(std::string& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
    const unsigned char lead = byte(pos_);
    int length = 0;
    unsigned code = 0;
    // 0x80 to 0xBF can only continue a character, 0xC0 and 0xC1 could only start overlong forms,
    // and bytes from 0xF5 up would pass 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4, code = lead & 0x07;
    else
      fail("invalid UTF-8 in a string");
    if (pos_ + length > text_.size()) fail("invalid UTF-8 in a string");
    for (int i = 1; i < length; ++i) {
      const unsigned char c = byte(pos_ + i);
      if ((c & 0xC0) != 0x80) fail("invalid UTF-8 in a string");
      code = (code << 6) | (c & 0x3F);
    }
    // The lead byte alone does not rule out every bad form. E0 80 AF decodes to 0x2F, which needs
    // one byte, so it is refused as overlong.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      fail("invalid UTF-8 in a string");
    out.append(text_.substr(pos_, length));
    pos_ += length;
  }

  std::string string() {
    ++pos_;  // opening quote
    std::string out;
    for (;;) {
      if (pos_ >= text_.size()) fail("unterminated string");
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      // c is unsigned, so bytes from 0x80 up are not mistaken for control characters where char is
      // signed.
      if (c < 0x20) fail("control character in a string (escape it)");
      if (c >= 0x80) {
        utf8Character(out);
        continue;
      }
      ++pos_;
      if (c != '\\') {
        out += char(c);
        continue;
      }
      if (pos_ >= text_.size()) fail("unterminated string");
      const char e = text_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = hex4();
          if (code >= 0xDC00 && code <= 0xDFFF) fail("lone low surrogate in \\u escape");
          if (code >= 0xD800 && code <= 0xDBFF) {
            // substr cannot throw, as hex4() leaves pos_ within the text; at the very end it gives
            // an empty view, which fails the comparison.
            if (text_.substr(pos_, 2) != "\\u") fail("high surrogate without its low half");
            pos_ += 2;
            const unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("high surrogate without its low half");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default:
          fail(std::string("invalid escape '\\") + e + "'");
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

void writeString(std::string& out, const std::string& s) {
  static const char* const hex = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// isNumber() is also true for integers, so isInteger() has to be asked first or they would be
// written by way of double.
void writeValue(std::string& out, const Value& value) {
  if (value.isNull()) {
    out += "null";
  } else if (value.isBool()) {
    out += value.asBool() ? "true" : "false";
  } else if (value.isInteger()) {
    out += std::to_string(value.asInteger());
  } else if (value.isNumber()) {
    char buffer[64];
    // Writes the shortest digits that read back as the same double. A double of 1.0 comes out as
    // "1", so parse() gives it back as an integer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asNumber());
    out.append(buffer, result.ptr);
  } else if (value.isString()) {
    writeString(out, value.asString());
  } else if (value.isArray()) {
    out += '[';
    bool first = true;
    for (const auto& item : value.asArray()) {
      if (!first) out += ',';
      first = false;
      writeValue(out, item);
    }
    out += ']';
  } else {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.asObject()) {
      if (!first) out += ',';
      first = false;
      writeString(out, key);
      out += ':';
      writeValue(out, member);
    }
    out += '}';
  }
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Only the UTF-8 check matters here: keep the parser from seeing escapes.
    const unsigned char u = static_cast<unsigned char>(c);
    // One byte replaces one byte, and neither the old nor the new one can continue a UTF-8
    // character, so a broken sequence stays broken.
    quoted += (u < 0x20 || c == '"' || c == '\\') ? ' ' : c;
  }
  quoted += '"';
  try {
    parse(quoted);
    return true;
  } catch (const ParseError&) {
    return false;
  }
}

Value parse(std::string_view text) {
  Parser parser(text);
  Value value = parser.value();
  // pos_ stands on the first character left over, so the error names that place.
  if (!parser.atEnd()) parser.fail("unexpected text after the value");
  return value;
}

std::vector<Value> parseSequence(std::string_view text) {
  // One parser serves the whole sequence, so lines and columns are counted from the start of the
  // input. Blank input gives an empty vector.
  Parser parser(text);
  std::vector<Value> values;
  while (!parser.atEnd()) values.push_back(parser.value());
  return values;
}

std::string write(const Value& value) {
  std::string out;
  writeValue(out, value);
  return out;
}

}  // namespace zelvaran::json
