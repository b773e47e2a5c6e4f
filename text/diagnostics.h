#pragma once

#include <functional>
#include <string_view>

namespace zelvaran {

// Where the core tells what happened that no caller hears of: how long the
// search index took, or why it could not be built (searches then scan). The
// program hands one to what it makes, and logs what it receives; without one
// nothing is told. It may be called from a worker thread.
using Diagnostics = std::function<void(std::string_view message)>;

}  // namespace zelvaran
