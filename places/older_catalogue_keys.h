#pragma once

#include <string>

#include "catalog/reading_store.h"
#include "places/file_state.h"

namespace zelvaran {

// Earlier versions knew a catalogue in the reading store by its size,
// modification time and a SHA-256 of its first and last 64 KiB
// ("<size>-<mtime ns>-<64 hex digits>"). A catalogue so known whose size and
// time are those of the catalogue file now read takes its fingerprint, so
// that its entries follow it when it has moved. The digest is not worked out
// again: a size and a time to the nanosecond already tell the file, and an
// entry matched wrongly is only shown as missing, as every entry is checked
// against the catalogue.
void adoptOlderCatalogueKeys(ReadingStore& store, const FileState& catalogue,
                             const std::string& fingerprint);

}  // namespace zelvaran
