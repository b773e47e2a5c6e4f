/*
 * Moves a catalogue's reading store entries from an older key to its fingerprint, by comparing the
 * size and time in each stored key with those of the current file.
 */
#include "places/older_catalogue_keys.h"

#include <optional>
#include <regex>
#include <string>
#include <utility>

namespace zelvaran {
namespace {

// The size and time of an earlier version's key; nothing for any other key.
std::optional<std::pair<std::string, std::string>> sizeAndTimeOf(const std::string& key) {
  static const std::regex kOlderKey("([0-9]+)-(-?[0-9]+)-[0-9a-f]{64}");
  std::smatch parts;
  if (!std::regex_match(key, parts, kOlderKey)) return std::nullopt;
  return std::pair(parts[1].str(), parts[2].str());
}

}  // namespace

void adoptOlderCatalogueKeys(ReadingStore& store, const FileState& catalogue,
                             const std::string& fingerprint) {
  const auto thisFile =
      std::pair(std::to_string(catalogue.size), std::to_string(catalogue.modifiedNs()));
  for (const auto& [key, stored] : store.catalogueFingerprints()) {
    // Compared as text, so a long number in a key cannot overflow. A key of any other form gives
    // nothing, which equals no pair and is left alone.
    if (sizeAndTimeOf(stored) == thisFile) store.setFingerprint(key, fingerprint);
  }
}

}  // namespace zelvaran
