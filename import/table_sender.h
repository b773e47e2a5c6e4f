#pragma once

#include <functional>

#include "import/table_sink.h"

namespace zelvaran {

// The descriptor a reading program sends its tables on; its standard output
// and error are the error text that a failure message quotes.
inline constexpr int kChildTablesFd = 3;

// The reading program's side: runs read, sending the tables it produces on
// fd, and ends with a record of success or of the failure read threw. Returns
// the program's exit status.
int sendTables(int fd, const std::function<void(TableSink&)>& read);

}  // namespace zelvaran
