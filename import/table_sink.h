#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvaran {

// The storage class of a value read from a catalogue file.
enum class ValueKind : std::uint8_t { Null = 0, Integer = 1, Real = 2, Text = 3 };

struct ColumnInfo {
  std::string name;
  ValueKind kind;  // the column's declared kind; a value may still be Null
};

// One value of a row, valid for the duration of the addRow call. Text is UTF-8
// as the file holds it.
struct FieldValue {
  ValueKind kind = ValueKind::Null;
  long long integer = 0;
  double real = 0;
  std::string_view text;
};

// Receives the tables of a catalogue file, row by row in file order.
class TableSink {
 public:
  virtual ~TableSink() = default;
  virtual void beginTable(const std::string& name, const std::vector<ColumnInfo>& columns) = 0;
  virtual void addRow(std::span<const FieldValue> values) = 0;
  virtual void endTable() = 0;
};

}  // namespace zelvaran
