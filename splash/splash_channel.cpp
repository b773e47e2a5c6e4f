#include "splash/splash_channel.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>

namespace zelvaran {
namespace {

// The launcher's one announcement: "shown <steady clock, ns>\n".
constexpr std::string_view kShownPrefix = "shown ";

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, the same in both programs

constexpr auto kLongestSilence = std::chrono::seconds(2);

bool isSocket(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

int takeSplashChannel() {
  const char* value = std::getenv(kSplashChannelVariable);
  if (!value) return -1;
  const std::string text = value;
  unsetenv(kSplashChannelVariable);
  int fd = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (error != std::errc() || end != text.data() + text.size() || fd < 3 || !isSocket(fd)) {
    return -1;
  }
  // Not handed on to the browser engine's or the catalogue reader's processes:
  // the launcher learns that this program ended when the socket closes.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  // The launcher waits for this program; should it go first, so does this.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() == 1) std::exit(1);
  return fd;
}

std::string splashShownMessage(std::chrono::steady_clock::time_point shownAt) {
  const auto sinceEpoch =
      std::chrono::duration_cast<std::chrono::nanoseconds>(shownAt.time_since_epoch());
  return std::string(kShownPrefix) + std::to_string(sinceEpoch.count()) + "\n";
}

SplashElsewhere::SplashElsewhere(int channel) : channel_(channel), createdAt_(Clock::now()) {
  fcntl(channel_, F_SETFL, fcntl(channel_, F_GETFL) | O_NONBLOCK);
}

SplashElsewhere::~SplashElsewhere() {
  // Closed, it tells the launcher that nothing more is asked of the splash.
  close(channel_);
}

void SplashElsewhere::showProgress() { send(kShowProgressRequest); }

void SplashElsewhere::hide() { send(kHideRequest); }

void SplashElsewhere::send(char request) {
  // A launcher that is gone is no reason to fail (and no SIGPIPE).
  while (::send(channel_, &request, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

void SplashElsewhere::readAnnouncement() {
  char buffer[64];
  ssize_t got = 0;
  while ((got = ::recv(channel_, buffer, sizeof buffer, 0)) > 0) {
    received_.append(buffer, std::size_t(got));
  }
  const auto line = received_.find('\n');
  std::int64_t shownAtNs = 0;
  if (line != std::string::npos && received_.starts_with(kShownPrefix) &&
      std::from_chars(received_.data() + kShownPrefix.size(), received_.data() + line, shownAtNs)
              .ptr == received_.data() + line) {
    shownAt_ = std::min(Clock::time_point(std::chrono::nanoseconds(shownAtNs)), Clock::now());
  } else if (got == 0 || Clock::now() - createdAt_ > kLongestSilence) {
    // A launcher that is gone, or that said nothing for a long while, does
    // not hold up the start: the wait then counts from this object's making.
    shownAt_ = createdAt_;
  }
}

std::chrono::milliseconds SplashElsewhere::shownFor() {
  if (!shownAt_) readAnnouncement();
  if (!shownAt_) return std::chrono::milliseconds(0);
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *shownAt_));
}

}  // namespace zelvaran
