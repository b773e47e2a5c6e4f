#include "tests/catalog/sample_json.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace zelvaran::testing {
namespace {

// Just enough JSON for the sample description: objects, arrays, strings with
// escapes, numbers, null and booleans.
struct Node {
  enum Kind { Null, Bool, Integer, Real, String, Array, Object } kind = Null;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;
  std::vector<Node> items;
  std::vector<std::string> keys;  // for objects, parallel to items

  const Node& at(const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return items[i];
    }
    throw std::runtime_error("no key " + key);
  }
};

class Parser {
 public:
  explicit Parser(std::string text) : s_(std::move(text)) {}
  Node parse() {
    Node node = value();
    skip();
    if (i_ != s_.size()) throw std::runtime_error("trailing JSON");
    return node;
  }

 private:
  void skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  char peek() {
    skip();
    if (i_ >= s_.size()) throw std::runtime_error("JSON cut short");
    return s_[i_];
  }
  void expect(char c) {
    if (peek() != c) throw std::runtime_error(std::string("JSON: expected ") + c);
    ++i_;
  }
  Node value() {
    Node node;
    const char c = peek();
    if (c == '{') {
      node.kind = Node::Object;
      ++i_;
      if (peek() == '}') return ++i_, node;
      for (;;) {
        node.keys.push_back(string());
        expect(':');
        node.items.push_back(value());
        if (peek() == ',') {
          ++i_;
          continue;
        }
        expect('}');
        return node;
      }
    }
    if (c == '[') {
      node.kind = Node::Array;
      ++i_;
      if (peek() == ']') return ++i_, node;
      for (;;) {
        node.items.push_back(value());
        if (peek() == ',') {
          ++i_;
          continue;
        }
        expect(']');
        return node;
      }
    }
    if (c == '"') {
      node.kind = Node::String;
      node.text = string();
      return node;
    }
    if (s_.compare(i_, 4, "null") == 0) return i_ += 4, node;
    if (s_.compare(i_, 4, "true") == 0)
      return i_ += 4, node.kind = Node::Bool, node.integer = 1, node;
    if (s_.compare(i_, 5, "false") == 0) return i_ += 5, node.kind = Node::Bool, node;
    const std::size_t start = i_;
    while (i_ < s_.size() &&
           std::string_view("+-0123456789.eE").find(s_[i_]) != std::string_view::npos)
      ++i_;
    const std::string number = s_.substr(start, i_ - start);
    if (number.empty()) throw std::runtime_error("JSON: bad value");
    if (number.find_first_of(".eE") == std::string::npos) {
      node.kind = Node::Integer;
      node.integer = std::stoll(number);
    } else {
      node.kind = Node::Real;
      node.real = std::stod(number);
    }
    return node;
  }
  unsigned hex4() {
    const unsigned v = static_cast<unsigned>(std::stoul(s_.substr(i_, 4), nullptr, 16));
    i_ += 4;
    return v;
  }
  static void putUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      const char c = s_.at(i_++);
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      const char e = s_.at(i_++);
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          char32_t code = hex4();
          if (code >= 0xD800 && code < 0xDC00 && s_.compare(i_, 2, "\\u") == 0) {
            i_ += 2;
            code = 0x10000 + ((code - 0xD800) << 10) + (hex4() - 0xDC00);
          }
          putUtf8(out, code);
          break;
        }
        default:
          out.push_back(e);
      }
    }
  }

  std::string s_;
  std::size_t i_ = 0;
};

SampleCatalog load() {
  std::ifstream file(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const Node root = Parser(text.str()).parse();
  SampleCatalog catalog;
  for (const Node& t : root.at("tables").items) {
    JsonTable table;
    table.name = t.at("name").text;
    for (const Node& column : t.at("columns").items)
      table.columns.push_back(column.at("name").text);
    for (const Node& r : t.at("rows").items) {
      std::vector<JsonCell> row;
      for (const Node& cell : r.items) {
        switch (cell.kind) {
          case Node::Integer:
            row.emplace_back(cell.integer);
            break;
          case Node::Real:
            row.emplace_back(cell.real);
            break;
          case Node::String:
            row.emplace_back(cell.text);
            break;
          default:
            row.emplace_back(std::monostate{});
        }
      }
      table.rows.push_back(std::move(row));
    }
    catalog.tables.push_back(std::move(table));
  }
  return catalog;
}

}  // namespace

std::size_t JsonTable::column(const std::string& wanted) const {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c] == wanted) return c;
  }
  throw std::runtime_error("no column " + wanted);
}

const std::vector<JsonCell>& JsonTable::rowWithId(std::int64_t id) const {
  for (const auto& row : rows) {
    if (std::get<std::int64_t>(row[0]) == id) return row;
  }
  throw std::runtime_error("no row " + std::to_string(id));
}

const JsonTable& SampleCatalog::table(const std::string& wanted) const {
  for (const JsonTable& t : tables) {
    if (t.name == wanted) return t;
  }
  throw std::runtime_error("no table " + wanted);
}

const SampleCatalog& sampleCatalog() {
  static const SampleCatalog catalog = load();
  return catalog;
}

}  // namespace zelvaran::testing
