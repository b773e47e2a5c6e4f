#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "catalog/table_sink.h"

namespace zelvaran {

struct ChildReadLimits {
  // The child is killed when it sends nothing for this long (a reader caught
  // in a loop).
  std::chrono::milliseconds idleTimeout{20000};
  // The child is killed when it sends more than this (a reader going round a
  // damaged chain of pages); 0 means no limit.
  std::uint64_t maxBytes = 0;
};

// Runs read in a forked child process and replays the tables it produces into
// sink here, so that a reader that crashes or hangs on a damaged file cannot
// take this process with it. A CatalogError thrown by read comes back with its
// message; a crash, a hang or too much output ends in a CatalogError that
// names path. The child leaves through _exit and never returns here.
void readInChildProcess(const std::string& path, const std::function<void(TableSink&)>& read,
                        TableSink& sink, const ChildReadLimits& limits = {});

}  // namespace zelvaran
