#include "alerts/raster/SideShape.h"

#include "alerts/raster/EffectRaster.h"
#include "alerts/raster/GradientRamp.h"
#include "alerts/raster/PixelMath.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ∫₀¹ clamp(a + (b − a)·s, 0, 1) ds: how much of a pixel lies left of an edge that crosses its top at a
// and its bottom at b (both measured from the pixel's left side).
double coverageLeftOf(double a, double b) {
    const auto antiderivative = [](double u) { return u <= 0 ? 0.0 : u < 1 ? u * u / 2 : u - 0.5; };
    if (std::abs(b - a) < 1e-9) {
        return std::clamp(a, 0.0, 1.0);
    }
    return (antiderivative(b) - antiderivative(a)) / (b - a);
}

} // namespace

QPainterPath SideShape::path() const {
    QPainterPath outline;
    outline.moveTo(x0, 0);
    for (double y = 0; y <= height; y += 20) {
        outline.lineTo(x0 + d * reachAt(y), y);
    }
    outline.lineTo(x0, height);
    outline.closeSubpath();
    return outline;
}

double SideShape::reach(double y) const {
    const double last = 20 * std::floor(height / 20);
    if (y >= last) {
        const double bottom = height - last;
        return bottom > 0 ? reachAt(last) * (height - y) / bottom : reachAt(last);
    }
    const double above = 20 * std::floor(y / 20);
    const double part = (y - above) / 20;
    return reachAt(above) * (1 - part) + reachAt(above + 20) * part;
}

bool SideShape::fill(QPainter& painter, RasterCaches& caches, double shadingWidth,
                     const QGradientStops& stops) const {
    if (!EffectRaster::available(painter)) {
        return false;
    }
    const QTransform device = EffectRaster::toDevice(painter);
    const double sx = device.m11(), sy = device.m22();
    if (device.m12() != 0 || device.m21() != 0 || sx <= 0 || sy <= 0) {
        return false;
    }
    double widest = 0;
    for (double y = 0; y <= height; y += 20) {
        widest = std::max(widest, std::abs(reachAt(y)));
    }
    const double side = device.dx() + sx * x0;
    const double far = side + d * sx * (widest + 1);
    const QRect pixels(
        QPoint(static_cast<int>(std::floor(std::min(side, far))), static_cast<int>(std::floor(device.dy()))),
        QPoint(static_cast<int>(std::ceil(std::max(side, far))) - 1,
               static_cast<int>(std::ceil(device.dy() + sy * height)) - 1));
    // The shading's colour in each column, at the pixel's centre, padded beyond its ends.
    const GradientRamp ramp(stops);
    std::vector<QRgb> colors(static_cast<std::size_t>(pixels.width()));
    for (int i = 0; i < pixels.width(); ++i) {
        const double x = (pixels.left() + i + 0.5 - device.dx()) / sx;
        const double location = std::clamp(d * (x - x0) / shadingWidth, 0.0, 1.0);
        colors[static_cast<std::size_t>(i)] = ramp.at(location);
    }
    EffectRaster::drawRows(painter, caches, {pixels}, [&](int y, int x, int count, QRgb* out) {
        // The edge (in device pixels) where it crosses the top and the bottom of this row; the rows at
        // the top and bottom of the screen are cut by the shape's own top and bottom.
        const double top = std::max(0.0, (y - device.dy()) / sy);
        const double bottom = std::min(height, (y + 1 - device.dy()) / sy);
        const double rowCoverage = std::clamp((bottom - top) * sy, 0.0, 1.0);
        const double edgeTop = side + d * sx * reach(top);
        const double edgeBottom = side + d * sx * reach(bottom);
        // Columns wholly inside the shape take the shading's colour as it is; only the few the edge
        // crosses (and the sides) need their coverage worked out.
        const double nearEdge = d > 0 ? std::min(edgeTop, edgeBottom) : std::max(edgeTop, edgeBottom);
        const double farEdge = d > 0 ? std::max(edgeTop, edgeBottom) : std::min(edgeTop, edgeBottom);
        const int solidFrom =
            d > 0 ? static_cast<int>(std::ceil(side)) : static_cast<int>(std::ceil(nearEdge));
        const int solidTo =
            d > 0 ? static_cast<int>(std::floor(nearEdge)) : static_cast<int>(std::floor(side));
        const int touchedFrom = static_cast<int>(std::floor(std::min(side, farEdge)));
        const int touchedTo = static_cast<int>(std::ceil(std::max(side, farEdge)));
        const QRgb* rowColors = colors.data() + (x - pixels.left());
        const auto index = [x, count](int column) { return std::clamp(column - x, 0, count); };
        std::fill(out, out + index(touchedFrom), 0);
        std::fill(out + index(touchedTo), out + count, 0);
        const int solidBegin = rowCoverage >= 1 ? index(std::max(solidFrom, touchedFrom)) : 0;
        const int solidEnd = rowCoverage >= 1 ? std::max(solidBegin, index(std::min(solidTo, touchedTo))) : 0;
        std::copy(rowColors + solidBegin, rowColors + solidEnd, out + solidBegin);
        const auto partly = [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const int column = x + i;
                // How far the edge lies past the pixel's side that faces the shape's side, at the
                // row's top and bottom; and how much of the pixel lies on the screen's side of x0.
                const double a = d > 0 ? edgeTop - column : column + 1 - edgeTop;
                const double b = d > 0 ? edgeBottom - column : column + 1 - edgeBottom;
                const double within = std::clamp(d > 0 ? column + 1 - side : side - column, 0.0, 1.0);
                const double coverage = coverageLeftOf(a, b) * rowCoverage * within;
                out[i] = coverage <= 0   ? 0
                         : coverage >= 1 ? rowColors[i]
                                         : PixelMath::coveredPixel(rowColors[i], coverage);
            }
        };
        if (solidEnd > solidBegin) {
            partly(index(touchedFrom), solidBegin);
            partly(solidEnd, index(touchedTo));
        } else {
            partly(index(touchedFrom), index(touchedTo));
        }
    });
    return true;
}
