#pragma once

#include <ctime>
#include <string>

namespace zelvaran {

// ($XDG_DATA_HOME, else ~/.local/share)/zelvaran/reading.sqlite: the person's
// own data, never beside a catalogue nor in the installation. "" when neither
// XDG_DATA_HOME (absolute) nor a home folder is known.
std::string readingStoreLocation(const std::string& xdgDataHome, const std::string& home);

// readingStoreLocation for this process's environment, its folder made and
// checked by privateUserFolder. Throws ReadingStoreError (Unavailable) when
// there is no such place or the folder cannot be made or is refused.
std::string prepareReadingStoreFile();

// Moves a damaged store (with its WAL files) aside under its name followed by
// ".damaged-" and the local date and time of when ("20261215-171500"), a
// number added when that name is taken. Returns the new name of the store
// file; throws ReadingStoreError (Unavailable) when it cannot be moved.
std::string setAsideDamagedStore(const std::string& storeFile, std::time_t when);

}  // namespace zelvaran
