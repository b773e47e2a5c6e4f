#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvaran {
class CatalogConnection;
}

namespace zelvaran::testing {

// Any SELECT on a catalogue connection with its whole result held, so that a
// test can compare the catalogue's calls, and the forms of SQL they stand
// for, with the described sample. Values read as the catalogue reads them (by
// CatalogStatement); reads without a current row give "" / 0, as does Null.
class CatalogQuery {
 public:
  explicit CatalogQuery(const CatalogConnection& connection);

  // Replaces the SELECT text and closes an open result.
  void setSql(std::string sql);
  const std::string& sqlText() const { return sql_; }

  // Binds every parameter of the SELECT text to a text; kept until the next
  // setSql.
  void bindText(std::string value);

  void open();
  int recordCount() const { return static_cast<int>(rows_.size()); }
  bool eof() const { return row_ >= rows_.size(); }
  void next();
  void moveBy(int n);

  // Throw CatalogError for a column the result does not have (names compare
  // ignoring ASCII case), and fieldInteger for a text that is no integer.
  std::string fieldText(std::string_view column) const;
  int fieldInteger(std::string_view column) const;

 private:
  struct Value {
    std::string text;
    std::optional<int> integer;  // nothing when the value is no integer
    std::string integerError;
  };
  std::size_t columnIndex(std::string_view column) const;
  const Value* currentValue(std::string_view column) const;

  const CatalogConnection* connection_;
  std::string sql_;
  std::optional<std::string> parameter_;
  std::vector<std::string> columns_;
  std::vector<std::vector<Value>> rows_;
  std::size_t row_ = 0;
};

}  // namespace zelvaran::testing
