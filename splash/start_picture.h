#pragma once

#include <chrono>

namespace zelvaran {

// The picture shown while the reader starts, wherever it is drawn: in the
// reader's own process, or by the launcher that started it.
class StartPicture {
 public:
  virtual ~StartPicture() = default;

  // A busy bar under the picture: the catalogue takes longer than the wait.
  virtual void showProgress() = 0;
  virtual void hide() = 0;
  // How long the picture has been on the screen; zero until it is.
  virtual std::chrono::milliseconds shownFor() = 0;
};

}  // namespace zelvaran
