#pragma once

#include <span>

namespace zelvaran {

// The next of a rising list of steps above or below factor (which need not
// be a step itself); the ends stay where they are.
double stepUp(std::span<const double> steps, double factor);
double stepDown(std::span<const double> steps, double factor);

// The page zoom as a factor, walked in the steps people know from browsers
// (90 %, 110 %, 125 % …) between 25 % and 500 %, the range Qt WebEngine takes.
inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 5.0;

// The next step up or down from factor (which need not be a step itself);
// the ends stay where they are.
double zoomedIn(double factor);
double zoomedOut(double factor);

// A stored factor made safe: within the range, 1 when it is no number.
double usableZoom(double factor);

}  // namespace zelvaran
