/*
 * Starts the window program as a child process and hands back what is needed to follow it: its
 * pid, one end of a socket pair and a descriptor that turns readable when it ends. The child finds
 * the other end at a fixed number, which an environment variable tells it. The ending signals are
 * blocked and read from a descriptor instead, to be sent on to the child. A start that fails
 * closes the descriptors it opened and throws.
 */
#include "launcher/window_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "splash/splash_channel.h"

extern char** environ;

namespace zelvaran {
namespace {

// Where the window program finds its end of the socket.
constexpr int kChildChannel = 3;

[[noreturn]] void fail(const std::string& what, int error) {
  throw std::system_error(error, std::generic_category(), what);
}

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

std::vector<std::string> environmentWithChannel() {
  std::vector<std::string> environment;
  const std::string prefix = std::string(kSplashChannelVariable) + "=";
  for (char** entry = environ; *entry; ++entry) {
    // An inherited entry for the channel is dropped, so that the child sees one value. The prefix
    // includes the "=", so a variable whose name merely begins the same way is kept.
    if (std::string(*entry).rfind(prefix, 0) != 0) environment.emplace_back(*entry);
  }
  environment.push_back(prefix + std::to_string(kChildChannel));
  return environment;
}

// The pointers borrow the strings' own storage: texts must outlive them and stay unchanged
// meanwhile. The null marks the list's end for posix_spawn.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// posix_spawn's actions and attributes, released however the start ends.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

}  // namespace

StartedWindowProgram startWindowProgram(const std::string& program,
                                        const std::vector<std::string>& arguments) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) fail("socketpair", errno);
  // Moved above the descriptor it is to become, so that dup2 makes a copy
  // that stays open in the program.
  const int childEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, kChildChannel + 1);
  close(ends[1]);
  if (childEnd < 0) {
    close(ends[0]);
    fail("dup", errno);
  }
  SpawnSettings settings;
  posix_spawn_file_actions_adddup2(&settings.actions, childEnd, kChildChannel);
  // A signal mask survives the start of a new program: without an empty one the child would keep
  // the ending signals blocked, and those passed on to it would wait unseen.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&settings.attributes, &none);
  posix_spawnattr_setflags(&settings.attributes, POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argumentTexts = arguments;
  std::vector<std::string> environment = environmentWithChannel();
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &settings.actions, &settings.attributes,
                                pointersTo(argumentTexts).data(), pointersTo(environment).data());
  // While this process held the child's end open, the program's closing of it would never show as
  // end of file on ends[0].
  close(childEnd);
  if (error != 0) {
    close(ends[0]);
    fail("cannot start " + program, error);
  }
  // The socket tells nothing of the program's end: it may close it sooner.
  const int exited = int(syscall(SYS_pidfd_open, pid, 0));
  if (exited < 0) {
    // Kept aside because the calls below may change errno. The program already runs, so it is
    // ended and reaped before the failure is thrown.
    const int openError = errno;
    kill(pid, SIGTERM);
    exitStatusOf(pid);
    close(ends[0]);
    fail("pidfd_open", openError);
  }
  return {pid, ends[0], exited};
}

int takeEndingSignals() {
  const sigset_t signals = endingSignals();
  // Signals left unblocked would take their usual action instead of waiting for the descriptor.
  // Threads inherit the mask, so this must run before others start.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
}

void passOnSignals(int signalSource, pid_t pid) {
  signalfd_siginfo received{};
  while (read(signalSource, &received, sizeof received) == ssize_t(sizeof received)) {
    kill(pid, int(received.ssi_signo));
  }
}

// Waits for the end and reaps the child, so a pid gives its status once. A program killed by
// SIGTERM, signal 15, gives 128 + 15 = 143, as in a shell.
int exitStatusOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace zelvaran
