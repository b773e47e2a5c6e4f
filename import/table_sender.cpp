/*
 * Turns the tables that a read function produces into a stream of tagged records on a descriptor.
 * Each sink call becomes a tag byte and its fields, gathered in a buffer that goes out when full
 * and once more at the end. Numbers are copied as this machine holds them, so the receiving side
 * must share its byte order and sizes. A last record tells success or failure.
 */
#include "import/table_sender.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "import/table_records.h"

namespace zelvaran {
namespace {

using namespace table_records;

class PipeWriter {
 public:
  explicit PipeWriter(int fd) : fd_(fd) { buffer_.reserve(kCapacity); }

  void put(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    // Flushing first keeps the bytes in order and the buffer within its reserved size: with 65,530
    // bytes held, 10 more would make 65,540, over 65,536, so the buffer is emptied before they go
    // in.
    if (buffer_.size() + size > kCapacity) flush();
    if (size > kCapacity) {
      writeAll(bytes, size);
      return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
  }
  void putByte(char c) { put(&c, 1); }
  void putU32(std::uint32_t v) { put(&v, sizeof v); }
  void putText(std::string_view text) {
    putU32(static_cast<std::uint32_t>(text.size()));
    put(text.data(), text.size());
  }
  void flush() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kCapacity = 1 << 16;

  void writeAll(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t written = ::write(fd_, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        _exit(3);  // the reader has gone
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }

  int fd_;
  std::vector<char> buffer_;
};

// The child's end: turns the reader's calls into records.
class PipeSink : public TableSink {
 public:
  explicit PipeSink(PipeWriter& out) : out_(out) {}

  void beginTable(const std::string& name, const std::vector<ColumnInfo>& columns) override {
    out_.putByte(kTable);
    out_.putText(name);
    out_.putU32(static_cast<std::uint32_t>(columns.size()));
    for (const ColumnInfo& column : columns) {
      out_.putByte(static_cast<char>(column.kind));
      out_.putText(column.name);
    }
  }
  void addRow(std::span<const FieldValue> values) override {
    out_.putByte(kRow);
    // The record holds no value count: the receiver must know it from the table's columns. Each
    // value brings its own kind, as a Null may stand in any column.
    for (const FieldValue& value : values) {
      out_.putByte(static_cast<char>(value.kind));
      switch (value.kind) {
        case ValueKind::Integer:
          out_.put(&value.integer, sizeof value.integer);
          break;
        case ValueKind::Real:
          out_.put(&value.real, sizeof value.real);
          break;
        case ValueKind::Text:
          out_.putText(value.text);
          break;
        case ValueKind::Null:
          break;
      }
    }
  }
  void endTable() override { out_.putByte(kEndTable); }

 private:
  PipeWriter& out_;
};

}  // namespace

int sendTables(int fd, const std::function<void(TableSink&)>& read) {
  PipeWriter out(fd);
  int status = 0;
  try {
    PipeSink sink(out);
    read(sink);
    out.putByte(kDone);
  } catch (const std::exception& error) {
    out.putByte(kFailure);
    out.putText(error.what());
    status = 1;
  } catch (...) {
    out.putByte(kFailure);
    out.putText("unknown failure");
    status = 1;
  }
  // PipeWriter does not flush when destroyed, so without this the last records, the closing one
  // among them, would be lost.
  out.flush();
  return status;
}

}  // namespace zelvaran
