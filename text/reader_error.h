#pragma once

#include <stdexcept>
#include <string>

namespace zelvaran {

// Every failure of the reader is an exception; the window's error handler shows
// its fixed box for any of them, and the headless tool prints the message.
class ReaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The catalogue could not be opened or read, or a query failed.
class CatalogError : public ReaderError {
 public:
  using ReaderError::ReaderError;
};

// The file a catalogue was being converted into could not be written (a full
// disk, an I/O error): the catalogue itself may well be sound.
class StoreFileError : public CatalogError {
 public:
  using CatalogError::CatalogError;
};

}  // namespace zelvaran
