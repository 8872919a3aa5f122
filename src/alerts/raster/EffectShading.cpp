#include "alerts/raster/EffectShading.h"

#include "alerts/raster/EffectFilters.h"
#include "alerts/raster/EffectRaster.h"
#include "alerts/raster/GradientRamp.h"
#include "alerts/raster/PixelMath.h"
#include "alerts/raster/QuarterDirections.h"
#include "alerts/raster/RasterCaches.h"
#include "alerts/raster/RecentlyUsed.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace EffectShading {

QGradientStops evenly(const QList<QColor>& colors) {
    QGradientStops stops;
    if (colors.size() == 1) {
        stops << QGradientStop(0.0, colors.front()) << QGradientStop(1.0, colors.front());
        return stops;
    }
    for (qsizetype i = 0; i < colors.size(); ++i) {
        stops << QGradientStop(static_cast<double>(i) / static_cast<double>(colors.size() - 1), colors.at(i));
    }
    return stops;
}

QConicalGradient conic(QPointF centre, double startAngle, const QGradientStops& stops) {
    // Qt's gradient puts location l at the counter-clockwise angle start + 360·l degrees. Clockwise
    // location l at clockwise angle a is counter-clockwise angle −a − 360·l = −a + 360·(1 − l).
    QGradientStops mirrored;
    mirrored.reserve(stops.size());
    for (auto it = stops.crbegin(); it != stops.crend(); ++it) {
        mirrored << QGradientStop(1.0 - it->first, it->second);
    }
    // The start angle grows with absolute time; reducing it first keeps the degrees exact.
    const double degrees = -std::fmod(startAngle, 2 * std::numbers::pi) * 180.0 / std::numbers::pi;
    QConicalGradient gradient(centre, degrees);
    gradient.setStops(mirrored);
    return gradient;
}

namespace {

using PixelMath::fastAtan2;

} // namespace

namespace {

// Premultiplied colours of a conic gradient at evenly spaced locations around the turn. Fine enough that
// a stop 0.005 apart still spans 20 steps.
constexpr std::size_t colorTableSize = 4096;

using EffectRaster::coveredPixel;

// How much of the pixel [first, first + 1) lies within [low, high).
double overlap(int first, double low, double high) {
    return std::clamp(std::min(first + 1.0, high) - std::max(static_cast<double>(first), low), 0.0, 1.0);
}

// The conic colour tables of the last few gradients, most recent first: the stops change only with the
// progress, the colour and the intensity, so consecutive frames share them.
using ConicTable = std::pair<QGradientStops, std::vector<QRgb>>;
struct KeptConicTables {
    RecentlyUsed<ConicTable> tables{8};
};

const std::vector<QRgb>& colorTable(RasterCaches& caches, const QGradientStops& stops) {
    return caches.kept<KeptConicTables>()
        .tables
        .find([&](const ConicTable& table) { return table.first == stops; },
              [&] {
                  return ConicTable(
                      stops, GradientRamp(stops).table(colorTableSize, GradientRamp::Spacing::cellCentres));
              })
        .second;
}

// The visible part of a conic gradient's turn, as locations: from the stop before the first visible
// one to the stop after the last visible one (colours in between ramp from and to transparent). None
// where every stop is transparent.
std::optional<std::pair<double, double>> visibleTurn(const QGradientStops& stops) {
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (stops.at(i).second.alpha() > 0) {
            last = i;
            if (first < 0) {
                first = i;
            }
        }
    }
    if (first < 0) {
        return std::nullopt;
    }
    return std::pair{first > 0 ? stops.at(first - 1).first : 0.0,
                     last + 1 < stops.size() ? stops.at(last + 1).first : 1.0};
}

// Rows of the area, each cut down to the horizontal extent of the polygon within it: a tight cover of
// the polygon by rectangles that do not overlap.
QList<QRectF> rowsCovering(const QPolygonF& polygon, const QRectF& area) {
    constexpr double rowHeight = 32;
    const QRectF box = polygon.boundingRect().intersected(area);
    QList<QRectF> rows;
    for (double top = box.top(); top < box.bottom(); top += rowHeight) {
        const double bottom = std::min(top + rowHeight, box.bottom());
        double left = std::numeric_limits<double>::infinity();
        double right = -left;
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF p = polygon.at(i);
            const QPointF q = polygon.at((i + 1) % polygon.size());
            double from = 0, to = 1; // the part of the edge p→q between the row's top and bottom
            if (p.y() == q.y()) {
                if (p.y() < top || p.y() > bottom) {
                    continue;
                }
            } else {
                const double a = (top - p.y()) / (q.y() - p.y());
                const double b = (bottom - p.y()) / (q.y() - p.y());
                from = std::max(0.0, std::min(a, b));
                to = std::min(1.0, std::max(a, b));
                if (from > to) {
                    continue;
                }
            }
            for (const double part : {from, to}) {
                const double x = p.x() + (q.x() - p.x()) * part;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        left = std::max(left - 1, box.left());
        right = std::min(right + 1, box.right());
        if (left < right) {
            rows << QRectF(left, top, right - left, bottom - top);
        }
    }
    return rows;
}

// The location of the gradient at a pixel, in turns from the start angle, wrapped to 0…1.
inline double wrappedLocation(double angle, double start) {
    const double location = (angle - start) / (2 * std::numbers::pi);
    return location - std::floor(location);
}

// Shades device pixels with the conic gradient. The angle is computed exactly every few pixels and
// interpolated in between, in fixed point; where it turns fast (next to the centre) every pixel is
// computed.
EffectRaster::RowShader conicShader(const QTransform& device, QPointF centre, double start,
                                    const std::vector<QRgb>& table) {
    const QTransform toLogical = device.inverted();
    const double sx = toLogical.m11();
    const double sy = toLogical.m22();
    const double tx = toLogical.dx() - centre.x();
    const double ty = toLogical.dy() - centre.y();
    const double pixelsPerUnit = 1 / std::abs(sx);
    const double perRadian = colorTableSize / (2 * std::numbers::pi);
    const double offset = 64.0 * colorTableSize - start * perRadian;
    const QRgb* colors = table.data();
    return [=](int y, int x, int count, QRgb* pixels) {
        constexpr double straight = 0.2;
        constexpr double fraction = 65536.0;
        constexpr std::uint32_t mask = colorTableSize - 1;
        const double dy = (y + 0.5) * sy + ty;
        const double dySquared = dy * dy * pixelsPerUnit * pixelsPerUnit;
        const auto angleAt = [&](int i) { return fastAtan2(dy, (x + i + 0.5) * sx + tx); };
        // Table positions in fixed point, reduced modulo the table (which divides 2³²).
        const auto fixedPosition = [&](double angle) {
            const double position = wrappedLocation(angle, 0) * colorTableSize + offset;
            return static_cast<std::uint32_t>(static_cast<std::int64_t>(position * fraction));
        };
        double from = angleAt(0);
        for (int i = 0; i < count;) {
            const double dx = (x + i + 0.5) * sx + tx;
            const double squared = dx * dx * pixelsPerUnit * pixelsPerUnit + dySquared;
            const int step = squared > 1024.0 * 1024.0 ? 32 : squared > 256.0 * 256.0 ? 16 : 8;
            const int n = std::min(step, count - i);
            const double to = angleAt(i + n);
            double turn = to - from;
            if (turn > std::numbers::pi) {
                turn -= 2 * std::numbers::pi;
            } else if (turn < -std::numbers::pi) {
                turn += 2 * std::numbers::pi;
            }
            QRgb* out = pixels + i;
            // Near the centre, where interpolating would misplace a sharp change of colour by a
            // visible part of a pixel, every pixel is computed.
            if (std::abs(turn) < straight && squared > 64.0 * 64.0) {
                std::uint32_t position = fixedPosition(from);
                const auto increment = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(std::floor(turn * perRadian / n * fraction)));
                for (int k = 0; k < n; ++k) {
                    out[k] = colors[(position >> 16) & mask];
                    position += increment;
                }
            } else {
                for (int k = 0; k < n; ++k) {
                    out[k] = colors[(fixedPosition(angleAt(i + k)) >> 16) & mask];
                }
            }
            from = to;
            i += n;
        }
    };
}

// Fills the pieces with the conic gradient at full resolution, pixel by pixel.
void fillConicPixels(QPainter& painter, RasterCaches& caches, const QList<QRectF>& pieces, QPointF centre,
                     double start, const std::vector<QRgb>& table) {
    const QTransform device = EffectRaster::toDevice(painter);
    QList<QRect> rects;
    for (const QRectF& piece : pieces) {
        const QRectF mapped = device.mapRect(piece);
        rects << QRect(
            QPoint(static_cast<int>(std::floor(mapped.left())), static_cast<int>(std::floor(mapped.top()))),
            QPoint(static_cast<int>(std::ceil(mapped.right())) - 1,
                   static_cast<int>(std::ceil(mapped.bottom())) - 1));
    }
    // Rows of the rounded pieces may overlap by one; each device row belongs to the first piece.
    for (qsizetype i = 1; i < rects.size(); ++i) {
        if (rects[i].top() <= rects[i - 1].bottom()) {
            rects[i].setTop(rects[i - 1].bottom() + 1);
        }
    }
    EffectRaster::drawRows(painter, caches, rects, conicShader(device, centre, start, table));
}

} // namespace

bool fillAxisGradient(QPainter& painter, RasterCaches& caches, const QRectF& rect, QPointF from, QPointF to,
                      const QGradientStops& stops) {
    const bool alongY = from.x() == to.x() && from.y() != to.y();
    const bool alongX = from.y() == to.y() && from.x() != to.x();
    if (!EffectRaster::available(painter) || (!alongX && !alongY) || stops.isEmpty()) {
        return false;
    }
    if (rect.isEmpty()) {
        return true;
    }
    const QTransform device = EffectRaster::toDevice(painter);
    const QRectF area = device.mapRect(rect);
    const QRect pixels(
        QPoint(static_cast<int>(std::floor(area.left())), static_cast<int>(std::floor(area.top()))),
        QPoint(static_cast<int>(std::ceil(area.right())) - 1,
               static_cast<int>(std::ceil(area.bottom())) - 1));
    const QPointF start = device.map(from);
    const QPointF end = device.map(to);
    // The gradient's colours along its axis, once for the whole rectangle, with the rectangle's
    // coverage of its first and last pixels across that axis.
    const int first = alongY ? pixels.top() : pixels.left();
    const int count = alongY ? pixels.height() : pixels.width();
    const double low = alongY ? area.top() : area.left();
    const double high = alongY ? area.bottom() : area.right();
    const double origin = alongY ? start.y() : start.x();
    const double span = alongY ? end.y() - start.y() : end.x() - start.x();
    const GradientRamp ramp(stops);
    std::vector<QRgb> profile(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double location = std::clamp((first + i + 0.5 - origin) / span, 0.0, 1.0);
        profile[static_cast<std::size_t>(i)] = coveredPixel(ramp.at(location), overlap(first + i, low, high));
    }
    // Across the axis only the first and last pixels can be partly covered.
    const double acrossLow = alongY ? area.left() : area.top();
    const double acrossHigh = alongY ? area.right() : area.bottom();
    EffectRaster::drawRows(painter, caches, {pixels}, [&](int y, int x, int width, QRgb* out) {
        if (alongY) {
            const QRgb color = profile[static_cast<std::size_t>(y - first)];
            std::fill_n(out, width, color);
            out[0] = coveredPixel(color, overlap(x, acrossLow, acrossHigh));
            out[width - 1] = coveredPixel(color, overlap(x + width - 1, acrossLow, acrossHigh));
            return;
        }
        const double rowCoverage = overlap(y, acrossLow, acrossHigh);
        const QRgb* colors = profile.data() + (x - first);
        if (rowCoverage >= 1) {
            std::copy_n(colors, width, out);
            return;
        }
        for (int i = 0; i < width; ++i) {
            out[i] = coveredPixel(colors[i], rowCoverage);
        }
    });
    return true;
}

bool fillPathConic(QPainter& painter, RasterCaches& caches, const QPainterPath& path,
                   const QList<QRectF>& cover, QPointF centre, double startAngle,
                   const QGradientStops& stops) {
    if (!EffectRaster::available(painter)) {
        return false;
    }
    if (stops.isEmpty()) {
        return true;
    }
    const double start = std::fmod(startAngle, 2 * std::numbers::pi);
    return EffectRaster::fillPath(
        painter, caches, path, cover,
        conicShader(EffectRaster::toDevice(painter), centre, start, colorTable(caches, stops)));
}

void fillConic(QPainter& painter, RasterCaches& caches, const QRectF& area, QPointF centre, double startAngle,
               const QGradientStops& stops) {
    if (stops.isEmpty() || area.isEmpty()) {
        return;
    }
    const auto visible = visibleTurn(stops);
    if (!visible) {
        return;
    }
    const auto [from, to] = *visible;

    double reach = 0;
    for (const QPointF corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        reach = std::max(reach, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    }
    // The sector's bounding box: the centre and points along its arc, pushed out so that the straight
    // chords between them stay outside the circle.
    const double turn = 2 * std::numbers::pi;
    constexpr double arcStep = 10 * std::numbers::pi / 180;
    const double radius = reach / std::cos(arcStep / 2) + 2;
    QPolygonF sector;
    sector << centre;
    const int arcs = std::max(1, static_cast<int>(std::ceil((to - from) * turn / arcStep)));
    for (int i = 0; i <= arcs; ++i) {
        const double angle = startAngle + turn * (from + (to - from) * i / arcs);
        sector << centre + radius * QPointF(std::cos(angle), std::sin(angle));
    }
    const QList<QRectF> pieces = rowsCovering(sector, area);
    const auto& table = colorTable(caches, stops);
    const double start = std::fmod(startAngle, turn);
    if (EffectRaster::available(painter)) {
        fillConicPixels(painter, caches, pieces, centre, start, table);
        return;
    }
    constexpr int reduction = 4;
    // The whole small image is computed, margin included, so smooth scaling at the edge of a piece
    // samples the gradient.
    EffectFilters::drawReduced(painter, caches, pieces, reduction, [&](QPainter& layer) {
        auto* image = dynamic_cast<QImage*>(layer.device());
        if (image == nullptr || image->format() != QImage::Format_ARGB32_Premultiplied) {
            layer.fillRect(area.adjusted(-16, -16, 16, 16), QBrush(conic(centre, startAngle, stops)));
            return;
        }
        const QTransform toImage = layer.deviceTransform();
        const QTransform toLogical = toImage.inverted();
        // Only the pixels that the pieces (and smooth scaling next to them) will sample.
        std::vector<int> firstX(static_cast<std::size_t>(image->height()), image->width());
        std::vector<int> lastX(static_cast<std::size_t>(image->height()), -1);
        for (const QRectF& piece : pieces) {
            const QRectF inImage = toImage.mapRect(piece).adjusted(-2, -2, 2, 2);
            const int top = std::max(0, static_cast<int>(std::floor(inImage.top())));
            const int bottom = std::min(image->height() - 1, static_cast<int>(std::ceil(inImage.bottom())));
            for (int y = top; y <= bottom; ++y) {
                auto& rowFirst = firstX[static_cast<std::size_t>(y)];
                auto& rowLast = lastX[static_cast<std::size_t>(y)];
                rowFirst = std::min(rowFirst, std::max(0, static_cast<int>(std::floor(inImage.left()))));
                rowLast = std::max(
                    rowLast, std::min(image->width() - 1, static_cast<int>(std::ceil(inImage.right()))));
            }
        }
        for (int y = 0; y < image->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
            const QPointF rowStart = toLogical.map(QPointF(0.5, y + 0.5)) - centre;
            const QPointF step = toLogical.map(QPointF(1.5, y + 0.5)) - centre - rowStart;
            for (int x = firstX[static_cast<std::size_t>(y)]; x <= lastX[static_cast<std::size_t>(y)]; ++x) {
                const QPointF offset = rowStart + step * x;
                const double location = (fastAtan2(offset.y(), offset.x()) - start) / turn;
                const double wrapped = location - std::floor(location);
                line[x] =
                    table[std::min(colorTableSize - 1, static_cast<std::size_t>(wrapped * colorTableSize))];
            }
        }
    });
}

} // namespace EffectShading

namespace {

// Colours of a gradient at Qt's resolution: entry i holds location i / (size − 1).
constexpr int radialTableSize = 1024;

// Half the width of the ellipse with radii rx and ry on a row dy from its centre; −1 where it misses.
double halfChord(double rx, double ry, double dy) {
    if (rx <= 0 || ry <= 0 || std::abs(dy) >= ry) {
        return -1;
    }
    const double v = dy / ry;
    return rx * std::sqrt(1 - v * v);
}

} // namespace

namespace EffectShading {

bool fillEllipseRadial(QPainter& painter, RasterCaches& caches, QPointF centre, double rx, double ry,
                       const QGradientStops& stops) {
    if (!EffectRaster::available(painter)) {
        return false;
    }
    if (stops.isEmpty() || rx <= 0 || ry <= 0) {
        return true;
    }
    const QTransform device = EffectRaster::toDevice(painter);
    const QPointF c = device.map(centre);
    const double a = rx * std::abs(device.m11()); // radii in device pixels
    const double b = ry * std::abs(device.m22());
    const std::vector<QRgb> table =
        GradientRamp(stops).table(radialTableSize, GradientRamp::Spacing::endToEnd);
    const QRgb* colors = table.data();
    // Pixels farther than `margin` inside the edge are fully covered; beyond it outside, not at all.
    constexpr double margin = 1.5;

    QList<QRect> rects;
    constexpr int bandRows = 32;
    const int first = static_cast<int>(std::floor(c.y() - b - 1));
    const int last = static_cast<int>(std::ceil(c.y() + b + 1));
    for (int top = first; top <= last; top += bandRows) {
        const int bottom = std::min(last, top + bandRows - 1);
        const double nearest = std::clamp(c.y(), top + 0.5, bottom + 0.5) - c.y();
        const double reach = halfChord(a + margin, b + margin, nearest);
        if (reach >= 0) {
            rects << QRect(QPoint(static_cast<int>(std::floor(c.x() - reach)) - 1, top),
                           QPoint(static_cast<int>(std::ceil(c.x() + reach)) + 1, bottom));
        }
    }
    constexpr double scale = radialTableSize - 1;
    const auto shadeRow = [&](int y, int x, int count, QRgb* pixels) {
        const double dy = y + 0.5 - c.y();
        const double inside = halfChord(a - margin, b - margin, dy);
        const double outside = halfChord(a + margin, b + margin, dy);
        const double v = dy / b;
        const auto edgePixel = [&](double dx) -> QRgb {
            const double u = dx / a;
            const double location = std::sqrt(u * u + v * v);
            if (location <= 0) {
                return colors[0];
            }
            // Distance to the edge in pixels, from the location's rate of change there.
            const double gx = dx / (a * a), gy = dy / (b * b);
            const double rate = std::sqrt(gx * gx + gy * gy) / location;
            const double coverage = std::clamp(0.5 + (1 - location) / rate, 0.0, 1.0);
            const QRgb color = colors[static_cast<int>(std::min(location, 1.0) * scale + 0.5)];
            return coveredPixel(color, coverage);
        };
        // Columns relative to the centre: inside |dx| ≤ inside, the edge up to outside, then nothing.
        for (int i = 0; i < count;) {
            const double dx = x + i + 0.5 - c.x();
            const double distance = std::abs(dx);
            if (outside < 0 || distance >= outside) {
                pixels[i++] = 0;
                continue;
            }
            if (distance > inside) {
                pixels[i] = edgePixel(dx);
                ++i;
                continue;
            }
            // A run of interior pixels: up to where |dx| leaves the interior.
            const int runEnd =
                std::clamp(static_cast<int>(std::floor(c.x() + inside - 0.5 - x)) + 1, i + 1, count);
            int k = i;
            // Far from the centre row the location bends so little along a row that steps of
            // `step` pixels, interpolated in between, miss it by under half a table entry.
            constexpr int step = 16;
            const double bend = step * step / (8 * std::abs(dy)) * scale / a;
            if (bend < 0.5) {
                const double perA = 1 / a;
                const double v2 = v * v;
                const auto indexAt = [&](int column) {
                    const double u = (x + column + 0.5 - c.x()) * perA;
                    return std::sqrt(u * u + v2) * scale + 0.5;
                };
                double from = indexAt(k);
                while (k < runEnd) {
                    const int n = std::min(step, runEnd - k);
                    const double to = indexAt(k + n);
                    // Fixed point with 16 fraction bits: the index of pixel j is (start + j·increment) >> 16.
                    auto position = static_cast<std::int32_t>(from * 65536);
                    const auto increment = static_cast<std::int32_t>((to - from) * (65536.0 / n));
                    QRgb* out = pixels + k;
                    for (int j = 0; j < n; ++j) {
                        out[j] = colors[position >> 16];
                        position += increment;
                    }
                    k += n;
                    from = to;
                }
            }
            for (; k < runEnd; ++k) {
                const double u = (x + k + 0.5 - c.x()) / a;
                pixels[k] = colors[std::min(static_cast<int>(std::sqrt(u * u + v * v) * scale + 0.5),
                                            radialTableSize - 1)];
            }
            i = runEnd;
        }
    };
    // Where the pixel grid is symmetric about the centre, each row's left half is the mirror image of
    // its right half: column m − x shows what column x shows.
    const double doubled = 2 * c.x();
    const bool symmetric = std::abs(doubled - std::round(doubled)) < 1e-9;
    const int mirror = static_cast<int>(std::lround(doubled)) - 1;
    const int axis = (mirror + 1) >> 1; // the first column right of or on the axis
    EffectRaster::drawRows(painter, caches, rects, [&](int y, int x, int count, QRgb* pixels) {
        if (!symmetric) {
            shadeRow(y, x, count, pixels);
            return;
        }
        const int end = x + count;
        const int right = std::clamp(axis, x, end);
        shadeRow(y, right, end - right, pixels + (right - x));
        // Left of the axis: copied from the mirror image where this run holds it, shaded elsewhere.
        const int copyFirst = std::clamp(mirror - end + 1, x, right);
        const int copyEnd = std::clamp(mirror - right + 1, copyFirst, right);
        shadeRow(y, x, copyFirst - x, pixels);
        int column = copyFirst;
#if defined(__SSE2__)
        for (; column + 4 <= copyEnd; column += 4) {
            const __m128i image =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + (mirror - column - 3 - x)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + (column - x)),
                             _mm_shuffle_epi32(image, _MM_SHUFFLE(0, 1, 2, 3)));
        }
#endif
        for (; column < copyEnd; ++column) {
            pixels[column - x] = pixels[mirror - column - x];
        }
        shadeRow(y, copyEnd, right - copyEnd, pixels + (copyEnd - x));
    });
    return true;
}

} // namespace EffectShading

namespace {

// The columns [first, end) of a row at `dy` below the centre (drawing coordinates, x relative to the
// centre) whose directions lie clockwise between `from` and `to`, at most half a turn apart.
std::pair<double, double> wedgeColumns(double dy, QPointF from, QPointF to) {
    double first = -std::numeric_limits<double>::infinity();
    double end = std::numeric_limits<double>::infinity();
    // Clockwise of `from`: from.x·dy − from.y·dx ≥ 0.
    if (from.y() > 0) {
        end = std::min(end, from.x() * dy / from.y());
    } else if (from.y() < 0) {
        first = std::max(first, from.x() * dy / from.y());
    } else if (from.x() * dy < 0) {
        return {0, 0};
    }
    // Counter-clockwise of `to`: dx·to.y − dy·to.x ≥ 0.
    if (to.y() > 0) {
        first = std::max(first, dy * to.x() / to.y());
    } else if (to.y() < 0) {
        end = std::min(end, dy * to.x() / to.y());
    } else if (dy * to.x() > 0) {
        return {0, 0};
    }
    return {first, end};
}

} // namespace

namespace EffectShading {

void fillConicWedge(QPainter& painter, RasterCaches& caches, const QRectF& area, QPointF centre,
                    double startAngle, const QGradientStops& stops) {
    if (!EffectRaster::available(painter)) {
        fillConic(painter, caches, area, centre, startAngle, stops);
        return;
    }
    if (stops.isEmpty() || area.isEmpty()) {
        return;
    }
    const auto visible = visibleTurn(stops);
    if (!visible) {
        return;
    }
    const auto [from, to] = *visible;
    const double turn = 2 * std::numbers::pi;
    const double start = std::fmod(startAngle, turn);
    const bool wedge = to - from <= 0.5;
    const QPointF fromRay(std::cos(start + from * turn), std::sin(start + from * turn));
    const QPointF toRay(std::cos(start + to * turn), std::sin(start + to * turn));

    const QTransform device = EffectRaster::toDevice(painter);
    const QRectF mapped = device.mapRect(area);
    const QRect rows(
        QPoint(static_cast<int>(std::floor(mapped.left())), static_cast<int>(std::floor(mapped.top()))),
        QPoint(static_cast<int>(std::ceil(mapped.right())) - 1,
               static_cast<int>(std::ceil(mapped.bottom())) - 1));
    const QTransform toLogical = device.inverted();
    // A pixel of margin on either side: the pixels there are shaded exactly like all others.
    const double margin = std::abs(toLogical.m11()) + 1e-9;
    // The device columns of a row that the wedge reaches, within the area.
    const auto columns = [&](int y) -> std::pair<int, int> {
        if (!wedge) {
            return {rows.left(), rows.right() + 1};
        }
        const double dy = toLogical.map(QPointF(0, y + 0.5)).y() - centre.y();
        const auto [first, end] = wedgeColumns(dy, fromRay, toRay);
        if (!(first - margin < end + margin)) {
            return {0, 0};
        }
        const double left =
            device.map(QPointF(std::max(first - margin, area.left() - centre.x()) + centre.x(), 0)).x();
        const double right =
            device.map(QPointF(std::min(end + margin, area.right() - centre.x()) + centre.x(), 0)).x();
        const int l = std::max(rows.left(), static_cast<int>(std::floor(std::min(left, right))));
        const int r = std::min(rows.right() + 1, static_cast<int>(std::ceil(std::max(left, right))));
        return l < r ? std::pair{l, r} : std::pair{0, 0};
    };
    constexpr int bandRows = 32;
    QList<QRect> rects;
    for (int top = rows.top(); top <= rows.bottom(); top += bandRows) {
        const int bottom = std::min(rows.bottom(), top + bandRows - 1);
        int left = rows.right() + 1, right = rows.left();
        for (int y = top; y <= bottom; ++y) {
            const auto [l, r] = columns(y);
            if (l < r) {
                left = std::min(left, l);
                right = std::max(right, r);
            }
        }
        if (left < right) {
            rects << QRect(QPoint(left, top), QPoint(right - 1, bottom));
        }
    }
    const std::vector<QRgb>& table = colorTable(caches, stops);
    const QPaintDevice* target = painter.device();
    const double ratio = target->devicePixelRatioF();
    const QuarterDirections* directions = QuarterDirections::of(
        caches, QSize(static_cast<int>(target->width() * ratio), static_cast<int>(target->height() * ratio)),
        device.map(centre), toLogical.m11(), toLogical.m22());
    EffectRaster::RowShader shade;
    if (directions != nullptr) {
        const double turns = start / turn;
        const auto startParts = static_cast<std::uint32_t>(std::lround((turns - std::floor(turns)) * 4 *
                                                                       QuarterDirections::quarter)) &
                                (4 * QuarterDirections::quarter - 1);
        shade = [directions, startParts, &table](int y, int x, int count, QRgb* pixels) {
            directions->shade(y, x, count, pixels, startParts, table.data(), 12);
        };
    } else {
        shade = conicShader(device, centre, start, table);
    }
    EffectRaster::drawRows(painter, caches, rects, [&](int y, int x, int count, QRgb* pixels) {
        const auto [l, r] = columns(y);
        const int first = std::clamp(l, x, x + count);
        const int end = std::clamp(r, first, x + count);
        std::fill(pixels, pixels + (first - x), 0);
        if (end > first) {
            shade(y, first, end - first, pixels + (first - x));
        }
        std::fill(pixels + (end - x), pixels + count, 0);
    });
}

} // namespace EffectShading
