#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "splash/start_picture.h"

namespace zelvaran {

// The launcher draws the splash while the reader's window program starts
// beside it; the two talk over a socket whose end the window program finds
// under this name in its environment. The window program sends one byte a
// request; the launcher answers once, when the splash is on the screen, with
// "shown <steady clock (CLOCK_MONOTONIC) in ns>\n".
inline constexpr char kSplashChannelVariable[] = "ZELVARAN_SPLASH_CHANNEL";
inline constexpr char kShowProgressRequest = 'p';
inline constexpr char kHideRequest = 'h';

// The channel's descriptor from the environment, taken out of it so that the
// programs this one starts do not see it; -1 when there is none or it is not
// an open socket. Call it before any thread starts.
int takeSplashChannel();

// The launcher's announcement for a splash shown at `shownAt`.
std::string splashShownMessage(std::chrono::steady_clock::time_point shownAt);

// The splash as the window program sees it: drawn by the launcher at the
// other end of `channel` (which this object owns).
class SplashElsewhere : public StartPicture {
 public:
  explicit SplashElsewhere(int channel);
  ~SplashElsewhere() override;
  SplashElsewhere(const SplashElsewhere&) = delete;
  SplashElsewhere& operator=(const SplashElsewhere&) = delete;

  void showProgress() override;
  void hide() override;
  std::chrono::milliseconds shownFor() override;

 private:
  void send(char request);
  void readAnnouncement();

  int channel_;
  std::chrono::steady_clock::time_point createdAt_;
  std::string received_;
  std::optional<std::chrono::steady_clock::time_point> shownAt_;
};

}  // namespace zelvaran
