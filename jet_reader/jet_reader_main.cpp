// zelvaran-jet-reader FILE TABLE...: reads the tables of a Jet 4 file and
// sends them to the program that started it (see child_reader.h). libmdb
// trusts the file it reads; here a damaged one can only end this process.
#include <string>
#include <vector>

#include "import/child_reader.h"
#include "jet_reader/jet_reader.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string path = argv[1];
  const std::vector<std::string> tables(argv + 2, argv + argc);
  return zelvaran::sendTables(zelvaran::kChildTablesFd, [&](zelvaran::TableSink& sink) {
    zelvaran::readJetTables(path, tables, sink);
  });
}
