// The Jet reader in this process, without the reading program that guards it
// in the reader, so that a crash shows where it happens: in libmdb (which the
// reading program contains) or in our own code (which must not crash at all).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "text/reader_error.h"
#include "import/file_kind.h"
#include "jet_reader/jet_reader.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Looks at every value, as the store would.
class TouchingSink : public zelvaran::TableSink {
 public:
  void beginTable(const std::string&, const std::vector<zelvaran::ColumnInfo>& columns) override {
    columns_ = columns.size();
  }
  void addRow(std::span<const zelvaran::FieldValue> values) override {
    if (values.size() != columns_) __builtin_trap();
    for (const zelvaran::FieldValue& value : values) {
      if (value.kind == zelvaran::ValueKind::Text) {
        for (char c : value.text) sum_ += static_cast<unsigned char>(c);
      }
    }
  }
  void endTable() override {}

 private:
  std::size_t columns_ = 0;
  unsigned sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = zelvaran::fuzz::writeInput(data, size);
  const std::array<std::string, 2> tables = {"prayergroups2", "prayer2"};
  try {
    // Only what the program hands to the Jet reader gets there.
    if (zelvaran::detectCatalogFileKind(path) != zelvaran::CatalogFileKind::Jet4) return 0;
    TouchingSink sink;
    zelvaran::readJetTables(path, tables, sink);
  } catch (const zelvaran::CatalogError&) {
  }
  return 0;
}
