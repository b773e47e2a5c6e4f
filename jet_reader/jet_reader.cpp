#include "jet_reader/jet_reader.h"

#include <mdbtools.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "jet_reader/jet_pages.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

struct HandleCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// How a column's value is taken from the current row.
enum class Reading {
  Byte,
  Int16,
  Int32,
  Single,
  Double,
  Text,      // text and memo, converted with a buffer fitted to the value
  BoundInt,  // libmdb's own formatting in a bound buffer, then parsed
  BoundReal,
  BoundText,
  Skipped,  // binary: no text form
};

struct Column {
  MdbColumn* column;
  Reading reading;
  std::vector<char> bound;  // buffer for the Bound* readings
  int boundLength = 0;
};

Reading readingOf(int type) {
  switch (type) {
    case MDB_BYTE:
      return Reading::Byte;
    case MDB_INT:
      return Reading::Int16;
    case MDB_LONGINT:
      return Reading::Int32;
    case MDB_FLOAT:
      return Reading::Single;
    case MDB_DOUBLE:
      return Reading::Double;
    case MDB_TEXT:
    case MDB_MEMO:
      return Reading::Text;
    case MDB_BOOL:
      return Reading::BoundInt;
    case MDB_MONEY:
    case MDB_NUMERIC:
      return Reading::BoundReal;
    case MDB_DATETIME:
    case MDB_REPID:
      return Reading::BoundText;
    default:
      return Reading::Skipped;
  }
}

std::int32_t littleEndianInt32(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                   (static_cast<std::uint32_t>(b[3]) << 24));
}

ValueKind kindOf(Reading reading) {
  switch (reading) {
    case Reading::Byte:
    case Reading::Int16:
    case Reading::Int32:
    case Reading::BoundInt:
      return ValueKind::Integer;
    case Reading::Single:
    case Reading::Double:
    case Reading::BoundReal:
      return ValueKind::Real;
    case Reading::Text:
    case Reading::BoundText:
      return ValueKind::Text;
    case Reading::Skipped:
      return ValueKind::Null;
  }
  return ValueKind::Null;
}

class JetFile {
 public:
  JetFile(const std::string& path, std::size_t bindSize)
      : path_(path), bindSize_(bindSize), pages_(path) {
    mdb_.reset(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (!mdb_) fail("libmdb cannot open it as a Jet database");
    mdb_set_bind_size(mdb_.get(), bindSize_);
    if (!mdb_read_catalog(mdb_.get(), MDB_TABLE)) fail("its table catalogue cannot be read");
  }

  void readTable(const std::string& name, TableSink& sink) {
    std::unique_ptr<MdbTableDef, TableFreer> table(
        mdb_read_table_by_name(mdb_.get(), const_cast<gchar*>(name.c_str()), MDB_TABLE));
    if (!table) {
      if (hasCatalogEntry(name)) fail("table " + name + " is damaged or cut short");
      fail("it has no table " + name);
    }
    if (!mdb_read_columns(table.get())) fail("the columns of table " + name + " cannot be read");
    mdb_rewind_table(table.get());

    std::vector<Column> columns(table->num_cols);
    std::vector<ColumnInfo> infos;
    for (unsigned i = 0; i < table->num_cols; ++i) {
      Column& column = columns[i];
      column.column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
      column.reading = readingOf(column.column->col_type);
      if (column.reading == Reading::BoundInt || column.reading == Reading::BoundReal ||
          column.reading == Reading::BoundText) {
        column.bound.assign(bindSize_, '\0');
        mdb_bind_column(table.get(), static_cast<int>(i + 1), column.bound.data(),
                        &column.boundLength);
      }
      infos.push_back({column.column->name, kindOf(column.reading)});
    }

    sink.beginTable(name, infos);
    std::vector<FieldValue> values(columns.size());
    std::vector<std::vector<char>> texts(columns.size());
    std::uint64_t rowsRead = 0;
    std::uint64_t rowsInPart = 0;
    while (mdb_fetch_row(table.get())) {
      rowInPart_ = false;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        values[i] = readValue(columns[i], texts[i]);
      }
      sink.addRow(values);
      ++rowsRead;
      if (rowInPart_) ++rowsInPart;
    }
    // libmdb ends a table quietly at a page it cannot read and skips a row it
    // cannot take apart, so a damaged or cut file would load in part. The
    // definition counts live rows: deleting a row flags its slot, which
    // libmdb skips, and lowers the count. More rows than announced is no loss
    // (libmdb meets a row moved to another page there), so only fewer is
    // refused.
    if (rowsRead < table->num_rows) {
      fail(name + ": " + std::to_string(rowsRead) + " of " + std::to_string(table->num_rows) +
           " rows could be read; the file is damaged");
    }
    if (rowsInPart > 0) {
      fail(name + ": " + std::to_string(rowsInPart) + " of " + std::to_string(rowsRead) +
           " rows could be read only in part; the file is damaged");
    }
    sink.endTable();
  }

 private:
  bool hasCatalogEntry(const std::string& name) const {
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
      const auto* entry = static_cast<const MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
      if (entry->object_type == MDB_TABLE &&
          g_ascii_strcasecmp(entry->object_name, name.c_str()) == 0) {
        return true;
      }
    }
    return false;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw CatalogError("The catalogue " + path_ + " cannot be read: " + what);
  }

  // The stored bytes of the memo whose 12-byte header is at start, or nothing
  // when its pages cannot be read whole. libmdb turns a memo whose pages are
  // missing or whose page chain is broken into an empty or cut text without a
  // word, and can go round a chain that loops for ever; so the chain is walked
  // here, and must hold exactly the length that the row announces. Its pieces
  // are gathered on the way, so that each page is read once.
  std::optional<std::string_view> memoBytes(int start, int length) {
    if (length < MDB_MEMO_OVERHEAD) return std::nullopt;
    const auto header = static_cast<std::uint32_t>(mdb_get_int32(mdb_->pg_buf, start));
    auto pageRow = static_cast<std::int32_t>(mdb_get_int32(mdb_->pg_buf, start + 4));
    const std::uint32_t announced = header & 0x3FFFFFFFu;
    const auto* row = reinterpret_cast<const char*>(mdb_->pg_buf);
    if (header & 0x80000000u) {  // stored in the row itself
      return std::string_view(row + start + MDB_MEMO_OVERHEAD,
                              static_cast<std::size_t>(length - MDB_MEMO_OVERHEAD));
    }
    if (header & 0x40000000u) {  // one piece on another page
      const auto piece = pages_.row(pageRow);
      if (!piece || piece->size() != announced) return std::nullopt;
      return piece;
    }
    if (header & 0xFF000000u) return std::nullopt;  // no kind of memo libmdb knows
    // A chain of pieces, each led by the address of the next, the last by 0.
    // A chain with more links than the file has pages goes round in circles.
    if (pageRow == 0) return std::nullopt;
    memo_.clear();
    for (std::uint64_t links = 0; pageRow != 0; ++links) {
      const auto piece = links > pages_.pageCount() ? std::nullopt : pages_.row(pageRow);
      if (!piece || piece->size() < 4 || memo_.size() + piece->size() - 4 > announced) {
        return std::nullopt;
      }
      memo_.insert(memo_.end(), piece->begin() + 4, piece->end());
      pageRow = littleEndianInt32(piece->data());
    }
    if (memo_.size() != announced) return std::nullopt;
    return std::string_view(memo_.data(), memo_.size());
  }

  // The current row's value of one column. Unbound columns are read from the
  // row's page, where libmdb leaves the value's offset and length.
  FieldValue readValue(const Column& column, std::vector<char>& text) {
    MdbColumn* col = column.column;
    FieldValue value;
    const int start = col->cur_value_start;
    const int length = col->cur_value_len;
    const bool fixedFits = start >= 0 && length > 0 && start + length <= MDB_PGSIZE;
    switch (column.reading) {
      case Reading::Byte:
        if (fixedFits && length >= 1) value = integer(mdb_get_byte(mdb_->pg_buf, start));
        break;
      case Reading::Int16:
        if (fixedFits && length >= 2)
          value = integer(static_cast<std::int16_t>(mdb_get_int16(mdb_->pg_buf, start)));
        break;
      case Reading::Int32:
        if (fixedFits && length >= 4)
          value = integer(static_cast<std::int32_t>(mdb_get_int32(mdb_->pg_buf, start)));
        break;
      case Reading::Single:
        if (fixedFits && length >= 4) value = real(mdb_get_single(mdb_->pg_buf, start));
        break;
      case Reading::Double:
        if (fixedFits && length >= 8) value = real(mdb_get_double(mdb_->pg_buf, start));
        break;
      case Reading::Text:
        // A memo always has its 12-byte header, even when empty: length 0 is
        // Null. A text column cannot tell Null from "" here; both read as Null.
        if (fixedFits && convertText(*col, start, length, text)) {
          value.kind = ValueKind::Text;
          value.text = text.data();
        }
        break;
      case Reading::BoundInt:
        if (column.boundLength > 0) value = integer(std::strtoll(column.bound.data(), nullptr, 10));
        break;
      case Reading::BoundReal:
        if (column.boundLength > 0) value = real(std::strtod(column.bound.data(), nullptr));
        break;
      case Reading::BoundText:
        if (column.boundLength > 0) {
          value.kind = ValueKind::Text;
          value.text =
              std::string_view(column.bound.data(), static_cast<std::size_t>(column.boundLength));
        }
        break;
      case Reading::Skipped:
        break;
    }
    return value;
  }

  // Converts a text or memo value into text as libmdb does (UTF-8, ended by
  // its first NUL), into a buffer fitted to its length: UTF-8 of UTF-16 takes
  // at most 1.5 bytes per stored byte, of compressed text 2. A memo whose
  // pages cannot be read whole gives no text and marks the row.
  bool convertText(const MdbColumn& col, int start, int length, std::vector<char>& text) {
    std::string_view stored(reinterpret_cast<const char*>(mdb_->pg_buf) + start,
                            static_cast<std::size_t>(length));
    if (col.col_type == MDB_MEMO) {
      const auto memo = memoBytes(start, length);
      if (!memo) {
        rowInPart_ = true;
        return false;
      }
      stored = *memo;
    }
    const std::size_t fitted = std::max<std::size_t>(bindSize_, 2 * stored.size() + 16);
    if (text.size() < fitted) text.resize(fitted);
    mdb_unicode2ascii(mdb_.get(), stored.data(), stored.size(), text.data(), fitted);
    return true;
  }

  static FieldValue integer(long long v) {
    FieldValue value;
    value.kind = ValueKind::Integer;
    value.integer = v;
    return value;
  }
  static FieldValue real(double v) {
    FieldValue value;
    value.kind = ValueKind::Real;
    value.real = v;
    return value;
  }

  std::string path_;
  std::size_t bindSize_;
  JetPages pages_;
  bool rowInPart_ = false;  // a value of the current row could not be read whole
  std::vector<char> memo_;  // the pieces of a memo stored on other pages
  std::unique_ptr<MdbHandle, HandleCloser> mdb_;
};

}  // namespace

void readJetTables(const std::string& path, std::span<const std::string> tables, TableSink& sink,
                   std::size_t bindSize) {
  JetFile file(path, bindSize);
  for (const std::string& name : tables) file.readTable(name, sink);
}

}  // namespace zelvaran
