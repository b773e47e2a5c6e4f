#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "import/table_sink.h"

namespace zelvaran {

// The bind size that libmdb uses unless told otherwise.
inline constexpr std::size_t kDefaultJetBindSize = 16384;

// Reads the named tables of a Jet 4 file with libmdb into sink, every column,
// rows in file order: integers as Integer, floating and currency numbers as
// Real, text and memo as Text (UTF-8, whole whatever their length), dates and
// ids as Text, binary columns as Null. bindSize is the buffer for the values
// that libmdb formats itself; text and memo values get a buffer fitted to their
// length. A table loads whole or not at all: fewer rows than its definition
// counts, or a memo whose pages cannot be read whole, is an error. Throws
// CatalogError naming the file and what is wrong.
//
// libmdb trusts the file: a damaged one can crash it, so run this in a child
// process (see child_reader.h).
void readJetTables(const std::string& path, std::span<const std::string> tables, TableSink& sink,
                   std::size_t bindSize = kDefaultJetBindSize);

}  // namespace zelvaran
