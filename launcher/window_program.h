#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zelvaran {

// The reader's window program, started by the launcher with a socket to it
// (splash/splash_channel.h).
struct StartedWindowProgram {
  pid_t pid = -1;
  int channel = -1;  // the launcher's end of the socket
  int exited = -1;   // readable once the program has ended (a pidfd)
};

// Starts `program` with `arguments` (the first being its name), the socket's
// other end in its environment and the signals of the launcher's mask
// unblocked. Throws std::system_error when it cannot be started.
StartedWindowProgram startWindowProgram(const std::string& program,
                                        const std::vector<std::string>& arguments);

// Blocks the signals that end a program (interrupt, terminate, hang-up) in
// this thread and those it starts, and returns a descriptor from which they
// are read instead, to be passed on to the window program.
int takeEndingSignals();

// Passes the signals read from `signalSource` on to `pid`.
void passOnSignals(int signalSource, pid_t pid);

// Waits for `pid` and returns its exit status as a shell gives it: the
// program's own, or 128 + the signal that ended it.
int exitStatusOf(pid_t pid);

}  // namespace zelvaran
