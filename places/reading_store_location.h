#pragma once

#include <ctime>
#include <string>

namespace zelvaran {

// ($XDG_DATA_HOME, else ~/.local/share)/zelvaran/reading.sqlite: the person's
// own data, never beside a catalogue nor in the installation. "" when neither
// XDG_DATA_HOME (absolute) nor a home folder is known.
std::string readingStoreLocation(const std::string& xdgDataHome, const std::string& home);

// readingStoreLocation for this process's environment, its folder made (the
// zelvaran part with mode 0700). Throws ReadingStoreError (Unavailable) when
// there is no such place or the folder cannot be made.
std::string prepareReadingStoreFile();

// What tells one catalogue file from another at the same path: its size,
// modification time and a SHA-256 of its first and last 64 KiB (the whole
// file when smaller), so that a replaced catalogue is noticed without reading
// a large file through. "" when the file cannot be read.
std::string catalogueFingerprint(const std::string& catalogFile);

// Moves a damaged store (with its WAL files) aside under its name followed by
// ".damaged-" and the local date and time of when ("20261215-171500"), a
// number added when that name is taken. Returns the new name of the store
// file; throws ReadingStoreError (Unavailable) when it cannot be moved.
std::string setAsideDamagedStore(const std::string& storeFile, std::time_t when);

}  // namespace zelvaran
