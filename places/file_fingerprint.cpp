/*
 * Turns XXH3 hashes into fixed-width lowercase hex, 128 bits for a file streamed in 1 MiB pieces
 * and 64 bits for bytes in memory.
 */
#include "places/file_fingerprint.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace zelvaran {
namespace {

struct StateFree {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

}  // namespace

std::optional<Fingerprint> fingerprintOf(int fd) {
  std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
  if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) return std::nullopt;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Read in large pieces and hashed as they come: the file passes through the
  // page cache, never the heap.
  std::vector<char> chunk(std::size_t{1} << 20);
  Fingerprint result;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      // A signal came before any byte was read, so the position has not moved and the read is
      // simply repeated.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    XXH3_128bits_update(state.get(), chunk.data(), static_cast<std::size_t>(got));
    result.size += static_cast<std::uint64_t>(got);
  }
  const XXH128_hash_t hash = XXH3_128bits_digest(state.get());
  // Room for 32 digits and the closing null. Each half is padded to 16 digits, high half first: a
  // low half of 0x2a still gives fourteen zeros and "2a", so the length never varies.
  char digest[33];
  std::snprintf(digest, sizeof digest, "%016llx%016llx",
                static_cast<unsigned long long>(hash.high64),
                static_cast<unsigned long long>(hash.low64));
  result.digest = digest;
  return result;
}

std::string shortFingerprintOf(std::string_view bytes) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(XXH3_64bits(bytes.data(), bytes.size())));
  return digest;
}

}  // namespace zelvaran
