#pragma once

#include <QTimer>
#include <functional>

#include "reader/one_shot_timer.h"

namespace zelvaran {

// The render timer on QTimer: fires once, intervalMs after start().
class QtOneShotTimer : public OneShotTimer {
 public:
  QtOneShotTimer(int intervalMs, std::function<void()> onTimeout);

  void start() override { timer_.start(); }
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace zelvaran
