#pragma once

// The records a reading program sends its tables in (see table_sender.h and
// child_reader.h), shared by both ends.

namespace zelvaran::table_records {

// Records on the pipe, child to parent. Numbers are in this machine's byte
// order: both ends are built together.
enum Record : char {
  kTable = 'T',  // name, column count, columns (kind, name)
  kRow = 'R',    // per column: kind, then the value
  kEndTable = 'E',
  kFailure = 'X',  // message of the exception that ended the read
  kDone = 'D',
};

}  // namespace zelvaran::table_records
