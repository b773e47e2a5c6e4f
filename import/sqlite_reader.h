#pragma once

#include <span>
#include <string>

#include "import/table_sink.h"

namespace zelvaran {

// Reads the named tables of a SQLite file into sink, every column, rows in
// rowid order (the order they were inserted in). Integers, reals, text and Null
// keep their storage class; blobs read as Null. Nothing is written beside the
// file (no journal, -wal or -shm; a WAL file's pages not yet copied back are
// not read). Throws CatalogError naming the file and what is wrong.
void readSqliteTables(const std::string& path, std::span<const std::string> tables,
                      TableSink& sink);

}  // namespace zelvaran
