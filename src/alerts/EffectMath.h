#pragma once

#include <algorithm>
#include <cmath>

// Small numeric helpers shared by the effects. Every animation is a pure function of the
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

namespace RandomOffset {
inline constexpr double a = 0.0;
inline constexpr double b = 78.233;
inline constexpr double c = 156.466;
inline constexpr double d = 234.699;
inline constexpr double e = 312.932;
} // namespace RandomOffset

} // namespace EffectMath
