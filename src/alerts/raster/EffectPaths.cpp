/*
 * Builds and cuts vector paths by working directly on cubic Bézier segments. One part constructs
 * outlines, turning corner geometry into lines and cubics; the other measures a path and copies
 * its beginning up to a share of its length. Measuring and cutting walk the elements in the same
 * way and sample curves with the same helper, so the total and the lengths subtracted from it
 * agree. Nothing is kept between calls.
 */
#include "alerts/raster/EffectPaths.h"

#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// How far a continuous corner reaches along each edge, and where its control points sit, as parts of
// the radius. The control points are placed so that the curve's middle passes where a circular
// corner of the same radius would.
constexpr double cornerReach = 1.28;
constexpr double cornerControl = 0.723;

// A zero vector stays zero, which avoids dividing by its length.
QPointF unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

// One curve segment: p0 and p3 are its ends, p1 and p2 its control points.
struct Cubic {
    QPointF p0, p1, p2, p3;

    QPointF at(double u) const {
        const double v = 1 - u;
        return v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
    }

    // The part from 0 to u (de Casteljau).
    Cubic leftPart(double u) const {
        const QPointF a = p0 + (p1 - p0) * u;
        const QPointF b = p1 + (p2 - p1) * u;
        const QPointF c = p2 + (p3 - p2) * u;
        const QPointF ab = a + (b - a) * u;
        const QPointF bc = b + (c - b) * u;
        const QPointF abc = ab + (bc - ab) * u;
        // The last point lies on the curve at u and the others are the new control points, so the
        // result retraces the original exactly up to there.
        return {p0, a, ab, abc};
    }
};

constexpr int cubicSamples = 32;

// Cumulative polyline lengths at cubicSamples + 1 evenly spaced parameters.
std::array<double, cubicSamples + 1> cumulativeLengths(const Cubic& cubic) {
    // Entry 0 stays zero, so the entries i - 1 and i always bracket chord i.
    std::array<double, cubicSamples + 1> lengths{};
    QPointF previous = cubic.p0;
    for (int i = 1; i <= cubicSamples; ++i) {
        const QPointF point = cubic.at(static_cast<double>(i) / cubicSamples);
        lengths.at(static_cast<std::size_t>(i)) =
            lengths.at(static_cast<std::size_t>(i - 1)) + QLineF(previous, point).length();
        previous = point;
    }
    return lengths;
}

// Inverts the length table: finds the first chord that ends at or past `length` and interpolates
// within it. With entries 0, 2, 4 and a length of 3, the second chord is half used, giving (1 +
// 0.5) / 32. A length beyond the table gives 1.
double parameterAtLength(const std::array<double, cubicSamples + 1>& lengths, double length) {
    for (int i = 1; i <= cubicSamples; ++i) {
        const double before = lengths.at(static_cast<std::size_t>(i - 1));
        const double after = lengths.at(static_cast<std::size_t>(i));
        if (length <= after) {
            // A chord of zero length, as where control points coincide, would otherwise divide by
            // zero.
            const double part = after > before ? (length - before) / (after - before) : 0.0;
            return (i - 1 + part) / cubicSamples;
        }
    }
    return 1.0;
}

double pathLength(const QPainterPath& path) {
    double total = 0;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            current = element;
        } else if (element.isLineTo()) {
            total += QLineF(current, element).length();
            current = element;
        } else if (element.isCurveTo()) {
            // A curve takes three consecutive elements: the first control point, the second and
            // the end. Its start is the point where the previous element ended.
            const Cubic cubic{current, path.elementAt(i), path.elementAt(i + 1), path.elementAt(i + 2)};
            total += cumulativeLengths(cubic).back();
            current = cubic.p3;
            // Steps over the two data elements already read, which are neither moves, lines nor
            // curve starts.
            i += 2;
        }
    }
    return total;
}

} // namespace

namespace EffectPaths {

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    // Limiting the reach to half the shorter side keeps neighbouring corners from overlapping. A
    // radius of 10 reaches 12.8, but only 10 in a 20 by 20 rectangle.
    const double reach = std::clamp(radius * cornerReach, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (reach <= 0) {
        path.addRect(rect);
        return path;
    }
    // Distance of the control points from the corner itself; a reach of 12.8 gives about 3.55.
    const double control = reach * (1 - cornerControl);
    const double left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    path.moveTo(left + reach, top);
    path.lineTo(right - reach, top);
    path.cubicTo(right - control, top, right, top + control, right, top + reach);
    path.lineTo(right, bottom - reach);
    path.cubicTo(right, bottom - control, right - control, bottom, right - reach, bottom);
    path.lineTo(left + reach, bottom);
    path.cubicTo(left + control, bottom, left, bottom - control, left, bottom - reach);
    path.lineTo(left, top + reach);
    path.cubicTo(left, top + control, left + control, top, left + reach, top);
    path.closeSubpath();
    return path;
}

void addTangentArc(QPainterPath& path, QPointF tangent1End, QPointF tangent2End, double radius) {
    const QPointF start = path.currentPosition();
    const QPointF towardStart = unit(start - tangent1End);
    const QPointF towardEnd = unit(tangent2End - tangent1End);
    const double cosine = towardStart.x() * towardEnd.x() + towardStart.y() * towardEnd.y();
    // Rounding can push the cosine just past 1 or −1, where acos would return NaN.
    const double between = std::acos(std::clamp(cosine, -1.0, 1.0)); // angle at the corner
    if (radius <= 0 || between < 1e-9 || std::numbers::pi - between < 1e-9) {
        path.lineTo(tangent1End);
        return;
    }
    // Distance from the corner to both tangent points. At a right angle it equals the radius: with
    // corner (10, 0), legs to (0, 0) and (10, 10) and radius 2, the arc runs from (8, 0) to (10,
    // 2).
    const double distance = radius / std::tan(between / 2);
    const QPointF arcStart = tangent1End + towardStart * distance;
    const QPointF arcEnd = tangent1End + towardEnd * distance;
    const double sweep = std::numbers::pi - between;
    // Standard handle length for approximating a circular arc with one cubic; about 0.552 times
    // the radius for a quarter turn.
    const double handle = 4.0 / 3.0 * std::tan(sweep / 4) * radius;
    path.lineTo(arcStart);
    // Both unit vectors point away from the corner, so subtracting moves the control points
    // towards it, along the tangents.
    path.cubicTo(arcStart - towardStart * handle, arcEnd - towardEnd * handle, arcEnd);
}

QPainterPath trimmed(const QPainterPath& path, double fraction) {
    if (fraction >= 1) {
        return path;
    }
    QPainterPath result;
    const double total = pathLength(path);
    if (fraction <= 0 || total <= 0) {
        return result;
    }
    // Length still to be copied. For lines of 30 and 40 and a fraction of 0.5 it starts at 35,
    // drops to 5 after the first, and the second is cut at 5 / 40.
    double remaining = fraction * total;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            current = element;
            // Moves use up no length, so gaps between subpaths do not count.
            result.moveTo(current);
        } else if (element.isLineTo()) {
            const QLineF line(current, element);
            if (line.length() >= remaining) {
                result.lineTo(line.pointAt(line.length() > 0 ? remaining / line.length() : 0.0));
                return result;
            }
            remaining -= line.length();
            result.lineTo(element);
            current = element;
        } else if (element.isCurveTo()) {
            const Cubic cubic{current, path.elementAt(i), path.elementAt(i + 1), path.elementAt(i + 2)};
            const auto lengths = cumulativeLengths(cubic);
            if (lengths.back() >= remaining) {
                // The cut is found by length, not by parameter, because equal parameter steps
                // cover unequal distances along a curve.
                const Cubic part = cubic.leftPart(parameterAtLength(lengths, remaining));
                result.cubicTo(part.p1, part.p2, part.p3);
                return result;
            }
            remaining -= lengths.back();
            result.cubicTo(cubic.p1, cubic.p2, cubic.p3);
            current = cubic.p3;
            i += 2;
        }
    }
    // Reached when rounding leaves a tiny remainder after the last element; the result then holds
    // the whole path.
    return result;
}

} // namespace EffectPaths
