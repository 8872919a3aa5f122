#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

// Small numeric helpers shared by the effect routines. Every animation is a pure function of the
// absolute time, so these must give the same result for the same input on every frame and screen.
namespace EffectMath {

// x − floor(x): always in [0, 1).
inline double frac(double x) {
    return x - std::floor(x);
}

// x − trunc(x): keeps the sign of x, so it lies in [0, 1) for positive x.
inline double tfrac(double x) {
    return x - std::trunc(x);
}

// Per-item pseudo-random number in [0, 1) from the item's index and one of the offsets below.
inline double rnd(double index, double offset) {
    return frac(std::sin(12.9898 * index + offset) * 43758.5453);
}

// Arctangent of y/x in (−π, π], within 1e-5 radians (Abramowitz and Stegun 4.4.49): a fraction of what
// the library function costs, and far below what a pixel can show.
inline double fastAtan2(double y, double x) {
    const double ax = std::abs(x), ay = std::abs(y);
    if (ax == 0 && ay == 0) {
        return 0;
    }
    const double a = std::min(ax, ay) / std::max(ax, ay);
    const double s = a * a;
    double r = a * (0.9998660 + s * (-0.3302995 + s * (0.1801410 + s * (-0.0851330 + s * 0.0208351))));
    if (ay > ax) {
        r = std::numbers::pi / 2 - r;
    }
    if (x < 0) {
        r = std::numbers::pi - r;
    }
    return y < 0 ? -r : r;
}

namespace RandomOffset {
inline constexpr double a = 0.0;
inline constexpr double b = 78.233;
inline constexpr double c = 156.466;
inline constexpr double d = 234.699;
inline constexpr double e = 312.932;
} // namespace RandomOffset

} // namespace EffectMath
