#pragma once

#include <QRgb>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

// Pixel arithmetic shared by the pixel routines. Pixels are premultiplied ARGB.
namespace PixelMath {

// A premultiplied pixel with every channel times weight / 256 (weight 0…256).
inline QRgb scaledPixel(QRgb pixel, std::uint32_t weight) {
    return (((pixel & 0x00ff00ffu) * weight >> 8) & 0x00ff00ffu) |
           (((pixel >> 8) & 0x00ff00ffu) * weight & 0xff00ff00u);
}

// A premultiplied pixel times the part (0…1) of it that a shape covers.
inline QRgb coveredPixel(QRgb pixel, double coverage) {
    return coverage >= 1
               ? pixel
               : scaledPixel(pixel, static_cast<std::uint32_t>(std::max(0.0, coverage) * 256 + 0.5));
}

// A premultiplied pixel times an 8-bit coverage (0…255).
inline QRgb coveredPixel(QRgb pixel, std::uint8_t coverage) {
    return scaledPixel(pixel, coverage + (coverage >> 7u));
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

// x − floor(x): always in [0, 1).
inline double frac(double x) {
    return x - std::floor(x);
}

} // namespace PixelMath
