#include "alerts/EffectShading.h"

#include "alerts/EffectFilters.h"
#include "alerts/EffectMath.h"
#include "alerts/EffectRaster.h"
#include "alerts/RecentlyUsed.h"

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

using EffectMath::fastAtan2;

} // namespace

QRgb premultipliedAt(const QGradientStops& stops, double location) {
    qsizetype next = 0;
    while (next < stops.size() && stops.at(next).first < location) {
        ++next;
    }
    if (next == 0) {
        return qPremultiply(stops.front().second.rgba());
    }
    if (next == stops.size()) {
        return qPremultiply(stops.back().second.rgba());
    }
    const auto& [fromLocation, from] = stops.at(next - 1);
    const auto& [toLocation, to] = stops.at(next);
    const double part =
        toLocation > fromLocation ? (location - fromLocation) / (toLocation - fromLocation) : 1;
    const auto lerp = [part](double a, double b) { return a + (b - a) * part; };
    const double alpha = lerp(from.alphaF(), to.alphaF());
    const auto channel = [&](double a, double b) {
        return static_cast<int>(std::lround(255 * lerp(a * from.alphaF(), b * to.alphaF())));
    };
    return qRgba(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                 channel(from.blueF(), to.blueF()), static_cast<int>(std::lround(255 * alpha)));
}

namespace {

// Premultiplied colours of the gradient at evenly spaced locations, interpolated between the stops in
// premultiplied form as Qt's gradients are. Fine enough that a stop 0.005 apart still spans 20 steps.
constexpr std::size_t colorTableSize = 4096;

std::vector<QRgb> computeColorTable(const QGradientStops& stops) {
    std::vector<QRgb> table(colorTableSize);
    for (std::size_t i = 0; i < colorTableSize; ++i) {
        table[i] = premultipliedAt(stops, (static_cast<double>(i) + 0.5) / colorTableSize);
    }
    return table;
}

using EffectRaster::coveredPixel;

// How much of the pixel [first, first + 1) lies within [low, high).
double overlap(int first, double low, double high) {
    return std::clamp(std::min(first + 1.0, high) - std::max(static_cast<double>(first), low), 0.0, 1.0);
}

// The colour tables of the last few gradients, most recent first: the stops change only with the
// progress, the colour and the intensity, so consecutive frames share them.
const std::vector<QRgb>& colorTable(const QGradientStops& stops) {
    using Table = std::pair<QGradientStops, std::vector<QRgb>>;
    thread_local RecentlyUsed<Table> kept(8);
    return kept
        .find([&](const Table& table) { return table.first == stops; },
              [&] { return Table(stops, computeColorTable(stops)); })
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
void fillConicPixels(QPainter& painter, const QList<QRectF>& pieces, QPointF centre, double start,
                     const std::vector<QRgb>& table) {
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
    EffectRaster::drawRows(painter, rects, conicShader(device, centre, start, table));
}

} // namespace

bool fillAxisGradient(QPainter& painter, const QRectF& rect, QPointF from, QPointF to,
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
    std::vector<QRgb> profile(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double location = std::clamp((first + i + 0.5 - origin) / span, 0.0, 1.0);
        profile[static_cast<std::size_t>(i)] =
            coveredPixel(premultipliedAt(stops, location), overlap(first + i, low, high));
    }
    // Across the axis only the first and last pixels can be partly covered.
    const double acrossLow = alongY ? area.left() : area.top();
    const double acrossHigh = alongY ? area.right() : area.bottom();
    EffectRaster::drawRows(painter, {pixels}, [&](int y, int x, int width, QRgb* out) {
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

void fillPathConic(QPainter& painter, const QPainterPath& path, const QList<QRectF>& cover, QPointF centre,
                   double startAngle, const QGradientStops& stops) {
    const double start = std::fmod(startAngle, 2 * std::numbers::pi);
    if (stops.isEmpty() || !EffectRaster::fillPath(painter, path, cover,
                                                   conicShader(EffectRaster::toDevice(painter), centre, start,
                                                               colorTable(stops)))) {
        painter.fillPath(path, QBrush(conic(centre, startAngle, stops)));
    }
}

void fillConic(QPainter& painter, const QRectF& area, QPointF centre, double startAngle,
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
    const auto& table = colorTable(stops);
    const double start = std::fmod(startAngle, turn);
    if (EffectRaster::available(painter)) {
        fillConicPixels(painter, pieces, centre, start, table);
        return;
    }
    constexpr int reduction = 4;
    // The whole small image is computed, margin included, so smooth scaling at the edge of a piece
    // samples the gradient.
    EffectFilters::drawReduced(painter, pieces, reduction, [&](QPainter& layer) {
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

namespace EffectShading {

GradientRamp::GradientRamp(const QGradientStops& stops) {
    stops_.reserve(static_cast<std::size_t>(stops.size()));
    for (const auto& [location, color] : stops) {
        const double alpha = color.alphaF();
        stops_.push_back({location, 255 * alpha, 255 * alpha * color.redF(), 255 * alpha * color.greenF(),
                          255 * alpha * color.blueF()});
    }
}

QRgb GradientRamp::at(double location) const {
    if (stops_.empty()) {
        return 0;
    }
    const auto pack = [](double a, double r, double g, double b) {
        return qRgba(static_cast<int>(r + 0.5), static_cast<int>(g + 0.5), static_cast<int>(b + 0.5),
                     static_cast<int>(a + 0.5));
    };
    if (location <= stops_.front().location) {
        const Stop& s = stops_.front();
        return pack(s.alpha, s.red, s.green, s.blue);
    }
    std::size_t next = 1;
    while (next < stops_.size() && stops_[next].location < location) {
        ++next;
    }
    if (next == stops_.size()) {
        const Stop& s = stops_.back();
        return pack(s.alpha, s.red, s.green, s.blue);
    }
    const Stop& from = stops_[next - 1];
    const Stop& to = stops_[next];
    const double span = to.location - from.location;
    const double part = span > 0 ? (location - from.location) / span : 1;
    const auto lerp = [part](double a, double b) { return a + (b - a) * part; };
    return pack(lerp(from.alpha, to.alpha), lerp(from.red, to.red), lerp(from.green, to.green),
                lerp(from.blue, to.blue));
}

} // namespace EffectShading

namespace {

// Colours of a gradient at Qt's resolution: entry i holds location i / (size − 1).
constexpr int radialTableSize = 1024;

std::vector<QRgb> rampTable(const QGradientStops& stops) {
    const EffectShading::GradientRamp ramp(stops);
    std::vector<QRgb> table(radialTableSize);
    for (int i = 0; i < radialTableSize; ++i) {
        table[static_cast<std::size_t>(i)] = ramp.at(static_cast<double>(i) / (radialTableSize - 1));
    }
    return table;
}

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

bool fillEllipseRadial(QPainter& painter, QPointF centre, double rx, double ry, const QGradientStops& stops) {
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
    const std::vector<QRgb> table = rampTable(stops);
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
    EffectRaster::drawRows(painter, rects, [&](int y, int x, int count, QRgb* pixels) {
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

// The colour table of conicShader(), from the stops' premultiplied colours directly: built for every
// frame where the colours change with the progress.
std::vector<QRgb> conicTable(const QGradientStops& stops) {
    const EffectShading::GradientRamp ramp(stops);
    std::vector<QRgb> table(EffectShading::colorTableSize);
    for (std::size_t i = 0; i < EffectShading::colorTableSize; ++i) {
        table[i] = ramp.at((static_cast<double>(i) + 0.5) / EffectShading::colorTableSize);
    }
    return table;
}

// The direction of every pixel of a screen seen from a centre on the pixel grid's axes of symmetry,
// for one quarter of the screen: the other quarters mirror it. Directions are in 2¹⁸ parts of a turn
// (a quarter turn is 2¹⁶), measured from the positive x axis towards the positive y axis. A screen's
// radar turns about the same centre in every frame, so the directions are computed once.
class QuarterDirections {
public:
    static constexpr std::uint32_t quarter = 1u << 16;

    // Pixel column x lies |x + 0.5 − centre.x| device pixels from the centre; scaleX and scaleY turn
    // device pixels into drawing units. Returns nullptr where the centre is not on an axis of symmetry.
    static const QuarterDirections* of(QSize device, QPointF centre, double scaleX, double scaleY) {
        const auto onAxis = [](double v) { return std::abs(2 * v - std::round(2 * v)) < 1e-9; };
        if (!onAxis(centre.x()) || !onAxis(centre.y()) || scaleX <= 0 || scaleY <= 0) {
            return nullptr;
        }
        // One per screen's view, for up to four screens (1 MB at 1920x1080, 4 MB at 3840x2160), most
        // recent first.
        thread_local RecentlyUsed<QuarterDirections> kept(4);
        return &kept.find(
            [&](const QuarterDirections& d) {
                return d.device_ == device && d.centre_ == centre && d.scaleX_ == scaleX &&
                       d.scaleY_ == scaleY;
            },
            [&] { return QuarterDirections(device, centre, scaleX, scaleY); });
    }

    QuarterDirections(QSize device, QPointF centre, double scaleX, double scaleY)
        : device_(device)
        , centre_(centre)
        , scaleX_(scaleX)
        , scaleY_(scaleY) {
        // Offsets of pixel centres from the centre are k + halfX for k = 0, 1, …
        halfX_ = std::abs(centre.x() - std::round(centre.x())) < 0.25 ? 0.5 : 0.0;
        halfY_ = std::abs(centre.y() - std::round(centre.y())) < 0.25 ? 0.5 : 0.0;
        columns_ = static_cast<int>(std::ceil(std::max(centre.x(), device.width() - centre.x()))) + 1;
        const int rows = static_cast<int>(std::ceil(std::max(centre.y(), device.height() - centre.y()))) + 1;
        angles_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows));
        const double perRadian = 4.0 * quarter / (2 * std::numbers::pi);
        for (int row = 0; row < rows; ++row) {
            const double dy = (row + halfY_) * scaleY;
            std::uint16_t* line =
                angles_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
            for (int column = 0; column < columns_; ++column) {
                const double angle = EffectShading::fastAtan2(dy, (column + halfX_) * scaleX) * perRadian;
                line[column] =
                    static_cast<std::uint16_t>(std::min(std::lround(angle), static_cast<long>(quarter - 1)));
            }
        }
    }

    // Shades device pixels [x, x + count) of row y from the colour table, location 0 at `start`
    // (in parts of a turn).
    void shade(int y, int x, int count, QRgb* pixels, std::uint32_t start, const QRgb* colors,
               int tableBits) const {
        const double dy = y + 0.5 - centre_.y();
        const auto row = static_cast<std::size_t>(std::lround(std::abs(dy) - halfY_));
        const std::uint16_t* line = angles_.data() + row * static_cast<std::size_t>(columns_);
        constexpr std::uint32_t turnMask = 4 * quarter - 1;
        const int shift = 18 - tableBits;
        // Left of the centre column the angle is a half turn minus (below) or plus (above) the
        // quarter's; right of it, the quarter's (below) or a whole turn minus it (above).
        const bool below = dy >= 0;
        const int split = std::clamp(static_cast<int>(std::ceil(centre_.x() - 0.5 - 1e-9)), x, x + count);
        if (split > x) {
            const std::uint32_t base = 2 * quarter - start;
            const auto first = static_cast<std::size_t>(std::lround(centre_.x() - (x + 0.5) - halfX_));
            for (int i = 0; i < split - x; ++i) {
                const std::uint32_t direction = line[first - static_cast<std::size_t>(i)];
                pixels[i] = colors[((below ? base - direction : base + direction) & turnMask) >> shift];
            }
        }
        if (split < x + count) {
            const std::uint32_t base = (below ? 0 : 4 * quarter) - start;
            const auto first = static_cast<std::size_t>(std::lround(split + 0.5 - centre_.x() - halfX_));
            QRgb* out = pixels + (split - x);
            for (int i = 0; i < x + count - split; ++i) {
                const std::uint32_t direction = line[first + static_cast<std::size_t>(i)];
                out[i] = colors[((below ? base + direction : base - direction) & turnMask) >> shift];
            }
        }
    }

private:
    QSize device_;
    QPointF centre_;
    double scaleX_, scaleY_;
    double halfX_ = 0, halfY_ = 0;
    int columns_ = 0;
    std::vector<std::uint16_t> angles_;
};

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

void fillConicWedge(QPainter& painter, const QRectF& area, QPointF centre, double startAngle,
                    const QGradientStops& stops) {
    if (!EffectRaster::available(painter)) {
        fillConic(painter, area, centre, startAngle, stops);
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
    const std::vector<QRgb> table = conicTable(stops);
    const QPaintDevice* target = painter.device();
    const double ratio = target->devicePixelRatioF();
    const QuarterDirections* directions = QuarterDirections::of(
        QSize(static_cast<int>(target->width() * ratio), static_cast<int>(target->height() * ratio)),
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
    EffectRaster::drawRows(painter, rects, [&](int y, int x, int count, QRgb* pixels) {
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
