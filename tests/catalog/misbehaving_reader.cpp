// misbehaving-reader HOW: a reading program that fails on purpose, for the
// tests of the guard around the Jet reader.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "import/child_reader.h"
#include "text/reader_error.h"

using zelvaran::FieldValue;
using zelvaran::TableSink;
using zelvaran::ValueKind;

int main(int argc, char** argv) {
  const std::string_view how = argc > 1 ? argv[1] : "";
  if (how == "crash") ::raise(SIGSEGV);
  if (how == "hang") ::pause();
  if (how == "exit") return 4;
  return zelvaran::sendTables(zelvaran::kChildTablesFd, [&](TableSink& sink) {
    if (how == "throw") throw zelvaran::CatalogError("no luck");
    // Words on both outputs, as libmdb prints them, must not reach the tables.
    std::printf("chatter on standard output\n");
    std::fflush(stdout);
    std::fprintf(stderr, "a warning\nthe last word\n");
    sink.beginTable("t", {{"c", ValueKind::Text}});
    const std::string text(1000, 'x');
    FieldValue value;
    value.kind = ValueKind::Text;
    value.text = text;
    for (long row = 0; how == "flood" || row < 3; ++row) sink.addRow(std::span(&value, 1));
    sink.endTable();
    if (how == "fail late") throw zelvaran::CatalogError("gave up");
  });
}
