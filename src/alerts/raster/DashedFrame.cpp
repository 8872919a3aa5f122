#include "alerts/raster/DashedFrame.h"

#include "alerts/raster/EffectRaster.h"
#include "alerts/raster/PixelMath.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// How much of [low, high) lies within [from, to).
inline double overlap(double low, double high, double from, double to) {
    return std::max(0.0, std::min(high, to) - std::max(low, from));
}

// The dash pattern along the line, in device pixels: the dashed length up to s, counted from a fixed
// point before the line starts, so that the dashed part of any stretch is a difference of two values.
struct Pattern {
    double dash;
    double period;
    double offset;
    bool solid;

    double dashedBefore(double s) const {
        if (solid) {
            return s;
        }
        const double position = s + offset;
        const double periods = std::floor(position / period);
        const double into = position - periods * period;
        return periods * dash + std::min(into, dash);
    }
    bool dashedAt(double s) const {
        if (solid) {
            return true;
        }
        const double position = s + offset;
        return position - std::floor(position / period) * period < dash;
    }
};

} // namespace

bool DashedFrame::draw(QPainter& painter, RasterCaches& caches, const QColor& color) const {
    if (!EffectRaster::available(painter)) {
        return false;
    }
    const QTransform device = EffectRaster::toDevice(painter);
    const double scale = device.m11();
    if (scale <= 0 || std::abs(device.m22() - scale) > 1e-9 * scale) {
        return false;
    }
    if (width <= 0 || color.alpha() == 0 || rect.isEmpty()) {
        return true;
    }
    // Device geometry: the centre line's corners, the half width, and the band the line covers.
    const QRectF centre = device.mapRect(rect);
    const double half = width / 2 * scale;
    const double left = centre.left(), top = centre.top(), right = centre.right(), bottom = centre.bottom();
    const double across = centre.width(), down = centre.height();
    const bool solidLine = dash <= 0 || gap <= 0;
    const double period = dash + gap;
    // The offset into the pattern as the pen takes it (see EffectStroke::dashed).
    const Pattern pattern{dash * scale, period * scale,
                          solidLine ? 0.0 : PixelMath::frac(phase / period) * period * scale, solidLine};
    // Where each side starts along the line, and whether a dash runs through each corner: then the mitre
    // join fills the corner's outer quarter.
    const double rightStart = across, bottomStart = across + down, leftStart = 2 * across + down;
    constexpr double nudge = 1e-6;
    const auto runsThrough = [&](double corner) {
        return pattern.dashedAt(corner - nudge) && pattern.dashedAt(corner + nudge);
    };
    // Where the path closes, the last dash and the first are separate pieces that Qt does not join.
    const bool joined[4] = {pattern.solid, runsThrough(rightStart), runsThrough(bottomStart),
                            runsThrough(leftStart)};

    const QRect pixels(
        QPoint(static_cast<int>(std::floor(left - half)), static_cast<int>(std::floor(top - half))),
        QPoint(static_cast<int>(std::ceil(right + half)) - 1,
               static_cast<int>(std::ceil(bottom + half)) - 1));
    // Coverage along each side for every pixel column (top, bottom) or row (left, right): the dashed
    // part of the pixel's stretch of the side.
    const auto along = [&](int first, int count, double sideFrom, double sideTo, double start,
                           bool reversed) {
        std::vector<double> coverage(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const double from = std::max<double>(first + i, sideFrom);
            const double to = std::min<double>(first + i + 1, sideTo);
            if (to > from) {
                const double a = reversed ? start + (sideTo - to) : start + (from - sideFrom);
                coverage[static_cast<std::size_t>(i)] =
                    pattern.dashedBefore(a + (to - from)) - pattern.dashedBefore(a);
            }
        }
        return coverage;
    };
    // Coverage across a side's band for every pixel row (top, bottom) or column (left, right).
    const auto acrossBand = [&](int first, int count, double line) {
        std::vector<double> coverage(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            coverage[static_cast<std::size_t>(i)] =
                overlap(first + i, first + i + 1.0, line - half, line + half);
        }
        return coverage;
    };
    const int columns = pixels.width(), rows = pixels.height();
    const auto topAlong = along(pixels.left(), columns, left, right, 0, false);
    const auto bottomAlong = along(pixels.left(), columns, left, right, bottomStart, true);
    const auto rightAlong = along(pixels.top(), rows, top, bottom, rightStart, false);
    const auto leftAlong = along(pixels.top(), rows, top, bottom, leftStart, true);
    const auto topAcross = acrossBand(pixels.top(), rows, top);
    const auto bottomAcross = acrossBand(pixels.top(), rows, bottom);
    const auto leftAcross = acrossBand(pixels.left(), columns, left);
    const auto rightAcross = acrossBand(pixels.left(), columns, right);

    // In the corners' squares two sides (and perhaps a join) meet; there the coverage is sampled on an
    // 8 by 8 grid inside each pixel.
    const auto covers = [&](double x, double y) {
        if (std::abs(y - top) <= half && x >= left && x <= right && pattern.dashedAt(x - left)) {
            return true;
        }
        if (std::abs(x - right) <= half && y >= top && y <= bottom &&
            pattern.dashedAt(rightStart + y - top)) {
            return true;
        }
        if (std::abs(y - bottom) <= half && x >= left && x <= right &&
            pattern.dashedAt(bottomStart + right - x)) {
            return true;
        }
        if (std::abs(x - left) <= half && y >= top && y <= bottom &&
            pattern.dashedAt(leftStart + bottom - y)) {
            return true;
        }
        const bool outsideLeft = x < left && x >= left - half, outsideRight = x > right && x <= right + half;
        const bool outsideTop = y < top && y >= top - half, outsideBottom = y > bottom && y <= bottom + half;
        return (joined[0] && outsideLeft && outsideTop) || (joined[1] && outsideRight && outsideTop) ||
               (joined[2] && outsideRight && outsideBottom) || (joined[3] && outsideLeft && outsideBottom);
    };
    const auto near = [&](int pixel, double line) { return pixel + 1 > line - half && pixel < line + half; };
    const auto sampled = [&](int x, int y) {
        // Most pixels there lie wholly inside or outside; probing near their corners tells.
        constexpr double in = 1.0 / 16;
        const bool first = covers(x + in, y + in);
        if (covers(x + 1 - in, y + in) == first && covers(x + in, y + 1 - in) == first &&
            covers(x + 1 - in, y + 1 - in) == first && covers(x + 0.5, y + 0.5) == first) {
            return first ? 1.0 : 0.0;
        }
        constexpr int grid = 8;
        int inside = 0;
        for (int j = 0; j < grid; ++j) {
            for (int i = 0; i < grid; ++i) {
                inside += covers(x + (i + 0.5) / grid, y + (j + 0.5) / grid) ? 1 : 0;
            }
        }
        return inside / static_cast<double>(grid * grid);
    };

    const int band = static_cast<int>(std::ceil(2 * half)) + 1;
    QList<QRect> strips;
    if (2 * band >= std::min(columns, rows)) {
        strips << pixels;
    } else {
        strips << QRect(pixels.left(), pixels.top(), columns, band)
               << QRect(pixels.left(), pixels.bottom() - band + 1, columns, band)
               << QRect(pixels.left(), pixels.top() + band, band, rows - 2 * band)
               << QRect(pixels.right() - band + 1, pixels.top() + band, band, rows - 2 * band);
    }
    const QRgb solid = qPremultiply(color.rgba());
    // Coverages as integers out of 256 for the pixel loop.
    const auto levels = [](const std::vector<double>& coverage) {
        std::vector<std::uint32_t> result(coverage.size());
        std::transform(coverage.begin(), coverage.end(), result.begin(), [](double c) {
            return static_cast<std::uint32_t>(std::clamp(c, 0.0, 1.0) * 256 + 0.5);
        });
        return result;
    };
    const auto topAlongLevels = levels(topAlong), bottomAlongLevels = levels(bottomAlong);
    const auto leftAcrossLevels = levels(leftAcross), rightAcrossLevels = levels(rightAcross);
    EffectRaster::drawRows(painter, caches, strips, [&](int y, int x, int count, QRgb* out) {
        const auto row = static_cast<std::size_t>(y - pixels.top());
        const bool cornerRow = near(y, top) || near(y, bottom);
        // Along the top and bottom a row's coverage is its share across the band times each column's
        // share along it; along the sides, each column's share across times the row's share along.
        const double acrossTop = topAcross[row], acrossBottom = bottomAcross[row];
        const std::vector<std::uint32_t>& horizontal =
            acrossTop >= acrossBottom ? topAlongLevels : bottomAlongLevels;
        const auto rowAcross = static_cast<std::uint32_t>(std::max(acrossTop, acrossBottom) * 256 + 0.5);
        const auto leftLevel = static_cast<std::uint32_t>(leftAlong[row] * 256 + 0.5);
        const auto rightLevel = static_cast<std::uint32_t>(rightAlong[row] * 256 + 0.5);
        for (int i = 0; i < count; ++i) {
            const auto column = static_cast<std::size_t>(x + i - pixels.left());
            // Outside the corners' squares at most one side touches a pixel.
            std::uint32_t level = 0;
            if (cornerRow && (near(x + i, left) || near(x + i, right))) {
                level = static_cast<std::uint32_t>(sampled(x + i, y) * 256 + 0.5);
            } else if (rowAcross > 0) {
                level = (rowAcross * horizontal[column] + 128) >> 8;
            } else {
                level = std::max((leftAcrossLevels[column] * leftLevel + 128) >> 8,
                                 (rightAcrossLevels[column] * rightLevel + 128) >> 8);
            }
            out[i] = level == 0 ? 0 : EffectRaster::scaledPixel(solid, level);
        }
    });
    return true;
}
