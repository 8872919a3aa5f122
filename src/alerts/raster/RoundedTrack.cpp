/*
 * Draws a partly or wholly completed line around a rounded rectangle from stored per-pixel values.
 * computePixels() asks locate() how far each pixel near the line is from it and how far along the
 * loop it lies, and pixelsOf() keeps the result per transform and track. draw() then compares
 * those positions with the wanted end, adds a disc at both ends and turns coverage into colour
 * through a table. Loop, in device pixels, sets the order of the pieces; locate(), pointAt() and
 * path() must all keep its start at the middle of the top edge and its clockwise direction, or
 * line, caps and fallback drift apart.
 */
#include "alerts/raster/RoundedTrack.h"

#include "alerts/raster/EffectPaths.h"
#include "alerts/raster/EffectRaster.h"
#include "alerts/raster/PixelMath.h"
#include "alerts/raster/RasterCaches.h"
#include "alerts/raster/RecentlyUsed.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr double quarterTurn = std::numbers::pi / 2;

// The loop in device pixels: centre, half extents of the centre line, corner radius and half width.
struct Loop {
    double cx, cy, hx, hy, r, half;

    // Half the straight part of the top and bottom edges. It is never negative, because
    // loopOnDevice() limits r to the smaller half extent.
    double straightX() const { return hx - r; }
    double straightY() const { return hy - r; }
    double quarter() const { return quarterTurn * r; }
    // Where each piece starts along the loop.
    double topRightCorner() const { return straightX(); }
    // With hx 100, hy 50 and r 20 the top right corner starts at 80, the right side at 111.4, the
    // next corner at 171.4, and the whole length is 565.7.
    double rightSide() const { return topRightCorner() + quarter(); }
    double bottomRightCorner() const { return rightSide() + 2 * straightY(); }
    double bottomSide() const { return bottomRightCorner() + quarter(); }
    double bottomLeftCorner() const { return bottomSide() + 2 * straightX(); }
    double leftSide() const { return bottomLeftCorner() + quarter(); }
    double topLeftCorner() const { return leftSide() + 2 * straightY(); }
    double length() const { return topLeftCorner() + quarter() + straightX(); }
};

Loop loopOnDevice(const QTransform& device, const RoundedTrack& track) {
    // One factor serves both axes, so the transform must scale them alike; draw() checks this
    // beforehand.
    const double scale = std::abs(device.m11());
    const QPointF centre = device.map(track.rect.center());
    const double hx = track.rect.width() / 2 * scale;
    const double hy = track.rect.height() / 2 * scale;
    // A 40 by 20 rectangle with radius 30 gets r 10, which leaves its short sides without a
    // straight part.
    const double r = std::clamp(track.radius * scale, 0.0, std::min(hx, hy));
    return {centre.x(), centre.y(), hx, hy, r, track.width / 2 * scale};
}

// A pixel centre's distance from the loop's centre line and the position along the loop of the
// nearest point on it.
struct Place {
    double distance;
    double along;
};

Place locate(const Loop& loop, double x, double y) {
    const double dx = x - loop.cx;
    const double dy = y - loop.cy;
    // Taking absolute values folds the loop into one quadrant. Both differences are positive only
    // beyond a corner circle's centre, where the nearest point is on the arc; elsewhere it is on a
    // straight edge.
    const double qx = std::abs(dx) - loop.straightX();
    const double qy = std::abs(dy) - loop.straightY();
    if (qx > 0 && qy > 0) {
        // Angle from the corner's centre: 0 pointing sideways, a quarter turn pointing up or down.
        const double angle = PixelMath::fastAtan2(qy, qx);
        const double distance = std::abs(std::hypot(qx, qy) - loop.r);
        // The angle grows from sideways to vertical, but a clockwise walk passes the top right and
        // bottom left corners the other way, hence the quarter turn minus the angle there. For the
        // loop of 100, 50 and 20, a pixel at dx 95, dy −45 has an angle of 45°, a distance of 1.2
        // and a position of 80 + 15.7 = 95.7.
        if (dx >= 0 && dy < 0) {
            return {distance, loop.topRightCorner() + loop.r * (quarterTurn - angle)};
        }
        if (dx >= 0) {
            return {distance, loop.bottomRightCorner() + loop.r * angle};
        }
        if (dy >= 0) {
            return {distance, loop.bottomLeftCorner() + loop.r * (quarterTurn - angle)};
        }
        return {distance, loop.topLeftCorner() + loop.r * angle};
    }
    // The larger difference belongs to the nearer edge, which also settles pixels well inside the
    // loop.
    if (qx > qy) {
        const double distance = std::abs(qx - loop.r);
        return dx >= 0 ? Place{distance, loop.rightSide() + dy + loop.straightY()}
                       : Place{distance, loop.leftSide() + loop.straightY() - dy};
    }
    const double distance = std::abs(qy - loop.r);
    if (dy < 0) {
        // Positions jump at the middle of the top edge: just right of it they are near 0, just
        // left of it near the full length. That keeps a line that has only begun from showing on
        // the left.
        return {distance, dx >= 0 ? dx : loop.length() + dx};
    }
    return {distance, loop.bottomSide() + loop.straightX() - dx};
}

// The point at a position along the loop.
QPointF pointAt(const Loop& loop, double along) {
    const double ax = loop.straightX();
    const double ay = loop.straightY();
    const auto corner = [&](double sx, double sy, double angle) {
        return QPointF(loop.cx + sx * (ax + loop.r * std::cos(angle)),
                       loop.cy + sy * (ay + loop.r * std::sin(angle)));
    };
    if (along < loop.topRightCorner()) {
        return {loop.cx + along, loop.cy - loop.hy};
    }
    if (along < loop.rightSide()) {
        return corner(1, -1, quarterTurn - (along - loop.topRightCorner()) / loop.r);
    }
    if (along < loop.bottomRightCorner()) {
        return {loop.cx + loop.hx, loop.cy - ay + (along - loop.rightSide())};
    }
    if (along < loop.bottomSide()) {
        return corner(1, 1, (along - loop.bottomRightCorner()) / loop.r);
    }
    if (along < loop.bottomLeftCorner()) {
        return {loop.cx + ax - (along - loop.bottomSide()), loop.cy + loop.hy};
    }
    if (along < loop.leftSide()) {
        return corner(-1, 1, quarterTurn - (along - loop.bottomLeftCorner()) / loop.r);
    }
    if (along < loop.topLeftCorner()) {
        return {loop.cx - loop.hx, loop.cy + ay - (along - loop.leftSide())};
    }
    if (along < loop.topLeftCorner() + loop.quarter()) {
        return corner(-1, -1, (along - loop.topLeftCorner()) / loop.r);
    }
    return {loop.cx - ax + (along - loop.topLeftCorner() - loop.quarter()), loop.cy - loop.hy};
}

// The part of a pixel (one unit wide, its centre at `distance`) that a band of half width `half`
// around the line covers.
inline double bandCoverage(double distance, double half) {
    // The overlap of the spans [distance − 0.5, distance + 0.5] and [−half, half]. With half 2, a
    // distance of 1 gives 1, 2 gives 0.5 and 3 gives 0; a line of half width 0.25 covers at most
    // 0.5.
    return std::max(0.0, std::min(distance + 0.5, half) - std::max(distance - 0.5, -half));
}

// The loop's coverage of the pixels along it and their positions, over four strips along the edges.
struct TrackPixels {
    // The transform and the next three fields are the key for lookup. The translation is part of
    // it, so a track that moves is computed anew.
    QTransform device;
    QRectF rect;
    double radius;
    double width;
    Loop loop;
    QList<QRect> strips;
    // One array for each strip, in the same order as the strips and row by row within it; the
    // positions below use the same indices.
    std::vector<std::vector<std::uint8_t>> coverage;
    std::vector<std::vector<float>> along;
};

TrackPixels computePixels(const QTransform& device, const RoundedTrack& track) {
    TrackPixels pixels{device, track.rect, track.radius, track.width, loopOnDevice(device, track), {},
                       {},     {}};
    const Loop& loop = pixels.loop;
    const QRect outer(QPoint(static_cast<int>(std::floor(loop.cx - loop.hx - loop.half - 1)),
                             static_cast<int>(std::floor(loop.cy - loop.hy - loop.half - 1))),
                      QPoint(static_cast<int>(std::ceil(loop.cx + loop.hx + loop.half + 1)),
                             static_cast<int>(std::ceil(loop.cy + loop.hy + loop.half + 1))));
    // Deep enough for the corners, which bend inwards by r·(1 − 1/√2).
    const int depth = static_cast<int>(std::ceil(2 * loop.half + 0.3 * loop.r + 2));
    // Opposite strips would meet or overlap, so one rectangle takes the whole loop. Otherwise the
    // side strips leave out the rows of the top and bottom ones, so a pixel belongs to one strip
    // only: an outer height of 110 and a depth of 14 leave them 82 rows.
    if (2 * depth >= std::min(outer.width(), outer.height())) {
        pixels.strips = {outer};
    } else {
        pixels.strips = {
            QRect(outer.left(), outer.top(), outer.width(), depth),
            QRect(outer.left(), outer.bottom() - depth + 1, outer.width(), depth),
            QRect(outer.left(), outer.top() + depth, depth, outer.height() - 2 * depth),
            QRect(outer.right() - depth + 1, outer.top() + depth, depth, outer.height() - 2 * depth)};
    }
    for (const QRect& strip : pixels.strips) {
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(strip.width()) *
                                           static_cast<std::size_t>(strip.height()));
        std::vector<float> along(coverage.size());
        std::size_t index = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x, ++index) {
                const Place place = locate(loop, x + 0.5, y + 0.5);
                coverage[index] =
                    static_cast<std::uint8_t>(std::lround(bandCoverage(place.distance, loop.half) * 255));
                along[index] = static_cast<float>(place.along);
            }
        }
        pixels.coverage.push_back(std::move(coverage));
        pixels.along.push_back(std::move(along));
    }
    return pixels;
}

// The pixels of the last few tracks, most recent first: a track and its shadow's four layers, with
// room for a change of size.
struct KeptTracks {
    RecentlyUsed<TrackPixels> tracks{8};
};

const TrackPixels& pixelsOf(RasterCaches& caches, const QTransform& device, const RoundedTrack& track) {
    // The reference stays good until eight other tracks have been asked for or the caches are
    // cleared, so draw() must not hold it beyond that.
    return caches.kept<KeptTracks>().tracks.find(
        [&](const TrackPixels& p) {
            return p.device == device && p.rect == track.rect && p.radius == track.radius &&
                   p.width == track.width;
        },
        [&] { return computePixels(device, track); });
}

// A round end of the line: the disc's coverage of the pixels around its centre.
struct Cap {
    QPointF centre;
    double half;

    bool near(int x, int y) const {
        // A cheap square test before the square root. Coverage ends at half + 0.5 from the centre,
        // so the margin of 1 loses no pixel.
        return std::abs(x + 0.5 - centre.x()) < half + 1 && std::abs(y + 0.5 - centre.y()) < half + 1;
    }
    double coverage(int x, int y) const {
        const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
        // Falls from 1 to 0 across one pixel at the rim: with half 3, a distance of 2.5 gives 1, 3
        // gives 0.5 and 3.5 gives 0.
        return std::clamp(half - distance + 0.5, 0.0, 1.0);
    }
};

} // namespace

double RoundedTrack::length() const {
    // The identity transform leaves the loop in drawing units, with the same limit on the radius
    // as when drawing.
    return loopOnDevice(QTransform(), *this).length();
}

QPainterPath RoundedTrack::path() const {
    QPainterPath loop;
    const double midX = rect.center().x();
    loop.moveTo(midX, rect.top());
    EffectPaths::addTangentArc(loop, rect.topRight(), rect.bottomRight(), radius);
    EffectPaths::addTangentArc(loop, rect.bottomRight(), rect.bottomLeft(), radius);
    EffectPaths::addTangentArc(loop, rect.bottomLeft(), rect.topLeft(), radius);
    EffectPaths::addTangentArc(loop, rect.topLeft(), QPointF(midX, rect.top()), radius);
    // Completes the left half of the top edge, so that a fraction of the path's length is measured
    // over the full loop.
    loop.lineTo(midX, rect.top());
    return loop;
}

bool RoundedTrack::draw(QPainter& painter, RasterCaches& caches, double fraction, const QColor& color) const {
    if (!EffectRaster::available(painter)) {
        return false;
    }
    const QTransform device = EffectRaster::toDevice(painter);
    // Unequal scales would turn the round corners into ellipses, which Loop cannot describe.
    if (std::abs(device.m11() - device.m22()) > 1e-9 * std::abs(device.m11())) {
        return false;
    }
    // Nothing to draw still counts as done. This follows the painter checks, so true always means
    // that no fallback is needed.
    if (fraction <= 0 || width <= 0 || color.alpha() == 0) {
        return true;
    }
    const TrackPixels& pixels = pixelsOf(caches, device, *this);
    const Loop& loop = pixels.loop;
    const bool whole = fraction >= 1;
    const double end = fraction * loop.length();
    const Cap caps[] = {{QPointF(loop.cx, loop.cy - loop.hy), loop.half}, {pointAt(loop, end), loop.half}};

    // The colour at each of the 256 coverages.
    QRgb shades[256];
    const QRgb solid = qPremultiply(color.rgba());
    for (int level = 0; level < 256; ++level) {
        shades[level] = PixelMath::coveredPixel(solid, static_cast<std::uint8_t>(level));
    }
    // Remembered from run to run, as the next run is often in the same strip. The search ends only
    // if the run starts inside some strip, and since only its first pixel is tested, a run must
    // not reach beyond that strip.
    qsizetype current = 0;
    EffectRaster::drawRows(painter, caches, pixels.strips, [&](int y, int x, int count, QRgb* out) {
        while (!pixels.strips.at(current).contains(x, y)) {
            current = (current + 1) % pixels.strips.size();
        }
        const QRect& strip = pixels.strips.at(current);
        const std::size_t first =
            static_cast<std::size_t>(y - strip.top()) * static_cast<std::size_t>(strip.width()) +
            static_cast<std::size_t>(x - strip.left());
        const std::uint8_t* coverage = pixels.coverage[static_cast<std::size_t>(current)].data() + first;
        // The closed loop needs neither positions nor caps, so its start and end leave no seam.
        if (whole) {
            for (int i = 0; i < count; ++i) {
                out[i] = shades[coverage[i]];
            }
            return;
        }
        const float* along = pixels.along[static_cast<std::size_t>(current)].data() + first;
        const auto last = static_cast<float>(end);
        // Uses the same vertical limit as Cap::near(), so rows that skip the caps have no pixel
        // that a cap touches.
        const bool nearCap = std::any_of(std::begin(caps), std::end(caps), [&](const Cap& cap) {
            return std::abs(y + 0.5 - cap.centre.y()) < cap.half + 1;
        });
        for (int i = 0; i < count; ++i) {
            // The line is cut off hard at its end; the cap's disc, centred on that point, covers
            // the cut and rounds it.
            std::uint8_t level = along[i] <= last ? coverage[i] : 0;
            if (nearCap) {
                for (const Cap& cap : caps) {
                    if (cap.near(x + i, y)) {
                        // The larger of the two coverages, not their sum, so that line and caps
                        // merge without a darker overlap in a translucent colour.
                        level = std::max(
                            level, static_cast<std::uint8_t>(std::lround(cap.coverage(x + i, y) * 255)));
                    }
                }
            }
            out[i] = shades[level];
        }
    });
    return true;
}
