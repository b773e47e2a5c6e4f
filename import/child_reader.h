#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/table_sender.h"
#include "import/table_sink.h"

namespace zelvaran {

struct ChildReadLimits {
  // The child is killed when it sends nothing for this long (a reader caught
  // in a loop).
  std::chrono::milliseconds idleTimeout{20000};
  // The child is killed when it sends more than this (a reader going round a
  // damaged chain of pages); 0 means no limit.
  std::uint64_t maxBytes = 0;
};

// Runs the reading program (program[0] is its path, the rest its arguments)
// in a process of its own and replays the tables it sends into sink here, so
// that a reader that crashes or hangs on a damaged file cannot take this
// process with it. The program starts afresh (it is not a copy of this
// process, whose other threads may hold locks), with no open files but its
// pipes. A failure it reports comes back with its message; a crash, a hang,
// too much output or a program that cannot start end in a CatalogError that
// names path.
void readInChildProgram(const std::string& path, const std::vector<std::string>& program,
                        TableSink& sink, const ChildReadLimits& limits = {});

}  // namespace zelvaran
