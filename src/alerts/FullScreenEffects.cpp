// The full-screen effects: classic tint, heartbeat, radar sweep and shockwaves.
#include "alerts/EffectDrawing.h"
#include "alerts/EffectMath.h"
#include "alerts/raster/RasterCanvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The line from `from` to `to` with flat ends, `width` wide, in a flat colour: what stroking it with a
// flat-capped pen draws.
void fillBar(RasterCanvas& canvas, QPointF from, QPointF to, double width, const QColor& color) {
    const QLineF line(from, to);
    // A zero-length line has no direction, and the next step divides by the length.
    if (line.length() <= 0) {
        return;
    }
    // The line's direction turned a quarter and scaled to half the width: from (0,0) to (10,0) at
    // width 3 this is (0,1.5), giving corners 1.5 either side of the line.
    const QPointF across = QPointF(-line.dy(), line.dx()) / line.length() * (width / 2);
    // Listed in order round the rectangle, so each corner and the next one bound a side; the row
    // search and the outline below both rely on that.
    const std::array<QPointF, 4> corners{from + across, to + across, to - across, from - across};
    double top = corners[0].y(), bottom = top;
    QList<double> heights;
    for (const QPointF& corner : corners) {
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
        heights << corner.y();
    }
    const QRgb premultiplied = qPremultiply(color.rgba());
    const RowShape bar{top,
                       bottom,
                       heights,
                       [corners](double y) {
                           // Where the row crosses the rectangle's sides.
                           double left = std::numeric_limits<double>::infinity(), right = -left;
                           for (std::size_t i = 0; i < corners.size(); ++i) {
                               const QPointF a = corners[i], b = corners[(i + 1) % corners.size()];
                               // Strict comparisons keep a side that only touches the row at a
                               // corner. A row that meets no side leaves left above right, which
                               // is an empty span.
                               if ((y < a.y() && y < b.y()) || (y > a.y() && y > b.y())) {
                                   continue;
                               }
                               // A level side would divide by zero here, so it contributes its
                               // whole extent instead of one crossing.
                               const double x = a.y() == b.y()
                                                    ? std::min(a.x(), b.x())
                                                    : a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
                               const double xEnd = a.y() == b.y() ? std::max(a.x(), b.x()) : x;
                               left = std::min(left, x);
                               right = std::max(right, xEnd);
                           }
                           return std::pair{left, right};
                       },
                       [premultiplied](double) { return premultiplied; },
                       [corners, color] {
                           QPainterPath outline;
                           outline.addPolygon(QPolygonF{corners[0], corners[1], corners[2], corners[3]});
                           outline.closeSubpath();
                           return std::pair{outline, QBrush(color)};
                       }};
    canvas.fillRowShapes({bar});
}

} // namespace

void EffectDrawing::drawTint() const {
    context->fillRect(bounds(), alert(0.28 * intensity));
}

// Progress shortens the period from 1.6 to 0.8; critical fixes it at 0.75, but progress still
// strengthens and deepens the glow.
void EffectDrawing::drawHeartbeat() const {
    QPainter& p = *context;
    const double I = intensity;
    const double k = critical ? 1.3 : 1.0;
    const double boost = critical ? 0.15 : 0.0;
    const double period = critical ? 0.75 : 1.6 - 0.8 * progress;

    const double phi = EffectMath::tfrac(t / period);
    const auto pulse = [phi](double at) { return std::exp(-std::pow((phi - at) * 14, 2)); };
    // Two Gaussian bumps per period, the second weaker. They are far enough apart that the sum
    // peaks at about 1.
    const double beat = pulse(0.08) + 0.7 * pulse(0.28);

    const double B = (boost + 0.35 + 0.25 * progress) * I;
    // The cap matters only near the strongest beats: critical at full progress and intensity gives
    // B = 0.75, and a beat of 1 would reach 1.0125.
    const double a = std::min((0.75 + 0.6 * beat) * B, 0.95);
    const double m = 0.35 * a;
    // Even at critical, full progress and a beat of 1, this is 1.3 * 0.23 = 0.299 of the shorter
    // side, so opposite bands don't meet.
    const double T = k * std::min(w(), h()) * (0.1 + 0.06 * progress + 0.07 * beat);

    const QGradientStops stops{{0.0, alert(a)}, {0.45, alert(m)}, {1.0, alert(0)}};
    RasterCanvas bands = canvas();
    const auto band = [&](const QRectF& rect, QPointF from, QPointF to) {
        bands.fillAxisGradient(rect, from, to, stops);
    };
    // Each gradient runs from the screen's edge inwards. The bands overlap in the corners, where
    // the glow builds up.
    band(QRectF(0, 0, w(), T), QPointF(0, 0), QPointF(0, T));
    band(QRectF(0, h() - T, w(), T), QPointF(0, h()), QPointF(0, h() - T));
    band(QRectF(0, 0, T, h()), QPointF(0, 0), QPointF(T, 0));
    band(QRectF(w() - T, 0, T, h()), QPointF(w(), 0), QPointF(w() - T, 0));

    // The 6-point line along the inside of the screen's edge, as the four rectangles it covers.
    const QColor line = alert(std::min(a + 0.1, 1.0));
    constexpr double L = 6;
    p.fillRect(QRectF(0, 0, w(), L), line);
    p.fillRect(QRectF(0, h() - L, w(), L), line);
    // The side pieces leave out the corners the top and bottom already cover; painting a
    // translucent colour twice would show there.
    p.fillRect(QRectF(0, L, L, h() - 2 * L), line);
    p.fillRect(QRectF(w() - L, L, L, h() - 2 * L), line);

    p.fillRect(bounds(), alert(0.1 * beat * B));
}

// Progress speeds up and brightens the sweep, but critical uses fixed values for both.
void EffectDrawing::drawRadar() const {
    const double I = intensity;
    const double turns = critical ? 1.6 : 0.35 + 0.65 * progress;
    const double s = critical ? 0.42 : 0.22 + 0.15 * progress;

    const double theta = EffectMath::tfrac(t * turns) * 2 * std::numbers::pi;
    const QPointF c(w() / 2, h() / 2);
    const double alpha = s * I;

    RasterCanvas sweep = canvas();
    sweep.fillConicWedge(bounds(), c, theta,
                         {{0.0, alert(0)}, {0.75, alert(0)}, {0.995, alert(alpha)}, {1.0, alert(0)}});

    // Half the diagonal, so the beam reaches the screen's edge at every angle, corners included.
    const double L = std::hypot(w(), h()) / 2;
    const QPointF tip = c + L * QPointF(std::cos(theta), std::sin(theta));
    const QColor beamColor = alert(std::min(2.2 * alpha, 1.0));
    fillBar(sweep, c, tip, 3, beamColor);

    // The third ring has radius 0.48 of the shorter side, so it just fits on the screen.
    const double u = 0.16 * std::min(w(), h());
    for (int ring = 1; ring <= 3; ++ring) {
        sweep.strokeCircle(c, ring * u, 1.5, alert(0.6 * alpha));
    }
}

// The waves differ only in phase, a third of a period apart; each grows from the centre to the
// corners while it thins and fades.
void EffectDrawing::drawRipples() const {
    QPainter& p = *context;
    const double I = intensity;
    const double period = critical ? 1.0 : 3.0 - 1.6 * progress;
    const QPointF c(w() / 2, h() / 2);
    const double M = std::hypot(w(), h()) / 2;

    RasterCanvas waves = canvas();
    for (int k = 0; k < 3; ++k) {
        const double f = EffectMath::tfrac(t / period + k / 3.0);
        const double r = M * f;
        const double d = critical ? 26.0 : 14.0;
        const double e = critical ? 0.85 * (1 - f) : (0.5 + 0.3 * progress) * (1 - f);
        // Thins from d to half of it as the wave grows. Capping at the radius keeps the hole open:
        // at r = 10 a critical ring is 10 wide and spans 5 to 15.
        const double width = std::min((1 - 0.5 * f) * d, r);
        // A zero width would make Qt draw a one-pixel cosmetic line; the ring has no size yet.
        if (width <= 0) {
            continue;
        }
        waves.strokeCircle(c, r, width, alert(e * I));
    }
    p.fillRect(bounds(), alert(0.06 * I));
}
