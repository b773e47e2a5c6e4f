#pragma once

#include <string>
#include <vector>

namespace zelvaran {

// The names of the entries in folder, "." and ".." left out; none when the
// folder cannot be read.
std::vector<std::string> namesIn(const std::string& folder);

}  // namespace zelvaran
