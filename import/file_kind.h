#pragma once

#include <string>

namespace zelvaran {

enum class CatalogFileKind { Jet4, Sqlite };

// What the catalogue file at path is, from its header: a Jet 4 database
// ("Standard Jet DB" at byte 4, version byte 1 at byte 20) or a SQLite one.
// Throws CatalogError naming the file when it is missing, not a regular file,
// empty, unreadable, or neither kind.
CatalogFileKind detectCatalogFileKind(const std::string& path);

}  // namespace zelvaran
