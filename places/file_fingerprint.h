#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvaran {

// A fast fingerprint of a file's bytes (128-bit XXH3), as 32 hex digits: it
// tells a changed or damaged file from the one it was taken of, not a file
// made on purpose to collide.
struct Fingerprint {
  std::string digest;
  std::uint64_t size = 0;  // bytes read
};

// Reads the open file fd from where it stands to its end; nothing when a read
// fails.
std::optional<Fingerprint> fingerprintOf(int fd);

// The fingerprint of bytes in memory: a short name for a text (16 hex digits).
std::string shortFingerprintOf(std::string_view bytes);

}  // namespace zelvaran
