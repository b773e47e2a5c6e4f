#include "splash/splash_channel.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>

namespace zelvaran {
namespace {

std::int64_t monotonicNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

constexpr std::int64_t kLongestSilenceNs = 2'000'000'000;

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

std::string splashShownMessage(std::chrono::nanoseconds shownAt) {
  return "shown " + std::to_string(shownAt.count()) + "\n";
}

SplashElsewhere::SplashElsewhere(int channel) : channel_(channel), createdAtNs_(monotonicNowNs()) {
  fcntl(channel_, F_SETFL, fcntl(channel_, F_GETFL) | O_NONBLOCK);
}

SplashElsewhere::~SplashElsewhere() {
  // Kept open to the end otherwise: its closing tells the launcher that this
  // program is done.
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
  // A launcher that is gone, or that said nothing for a long while, does not
  // hold up the start: the wait then counts from this object's making.
  if (got == 0 || monotonicNowNs() - createdAtNs_ > kLongestSilenceNs) {
    shownAtNs_ = createdAtNs_;
  }
  const std::string prefix = "shown ";
  const auto line = received_.find('\n');
  if (line == std::string::npos || received_.compare(0, prefix.size(), prefix) != 0) return;
  std::int64_t shownAt = 0;
  const char* first = received_.data() + prefix.size();
  const char* last = received_.data() + line;
  if (std::from_chars(first, last, shownAt).ptr == last)
    shownAtNs_ = std::min(shownAt, monotonicNowNs());
  received_.erase(0, line + 1);
}

std::chrono::milliseconds SplashElsewhere::shownFor() {
  if (shownAtNs_ < 0) readAnnouncement();
  if (shownAtNs_ < 0) return std::chrono::milliseconds(0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::nanoseconds(std::max<std::int64_t>(0, monotonicNowNs() - shownAtNs_)));
}

}  // namespace zelvaran
