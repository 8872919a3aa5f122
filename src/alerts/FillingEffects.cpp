// The filling effects: flames, rising tide, hourglass sand, closing curtains and ember sunrise.
#include "alerts/EffectDrawing.h"
#include "alerts/EffectMath.h"
#include "alerts/raster/EffectShading.h"
#include "alerts/raster/GradientRamp.h"
#include "alerts/raster/RasterCanvas.h"
#include "alerts/raster/SideShape.h"
#include "common/Colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <list>
#include <utility>
#include <vector>

using EffectMath::rnd;
namespace Offset = EffectMath::RandomOffset;

namespace {

// One row of tongues at an even pitch: tongue i is centred at spacing·i + xOffset. indexOffset
// only shifts the index handed to rnd, so the two rows draw from different indices.
struct FlameRow {
    double spacing;
    double xOffset;
    double halfWidth;
    double heightFactor;
    int indexOffset;
};

// A flame tongue rises from its base (c ± hw on the bottom edge) to its tip (c + sway, H above the
// bottom) along two quadratic curves through c ± e at 0.55·H.
struct FlameTongue {
    // perHeight is initialised from H, so H has to stay declared before it. colors is borrowed:
    // the stops must outlive the tongue, and fillFlames compares this pointer by address.
    double c, hw, e, sway, H;
    const QGradientStops* colors;
    double perHeight = 1 / H;
};

// The left and right edge of a tongue at height y. Both curves rise alike: at parameter s they stand
// (1.1·s − 0.1·s²)·H above the base.
std::pair<double, double> tongueEdges(const FlameTongue& tongue, double base, double y) {
    const double rise = std::clamp((base - y) * tongue.perHeight, 0.0, 1.0);
    // The smaller root of 0.1·s² − 1.1·s + rise = 0, which runs from s = 0 at rise 0 (√1.21 = 1.1)
    // to s = 1 at rise 1 (√0.81 = 0.9). The clamp above keeps the root's argument at 0.81 or more.
    const double s = (1.1 - std::sqrt(1.21 - 0.4 * rise)) / 0.2;
    // The quadratic Bézier weights of base corner, control point and tip. They add up to 1, and at
    // s = 1 only the tip counts, so both edges meet at the apex.
    const double outer = (1 - s) * (1 - s), inner = 2 * s * (1 - s), tip = s * s;
    const double apex = tongue.c + tongue.sway;
    return {outer * (tongue.c - tongue.hw) + inner * (tongue.c - tongue.e) + tip * apex,
            outer * (tongue.c + tongue.hw) + inner * (tongue.c + tongue.e) + tip * apex};
}

// A linear gradient straight up from `base` over `height`, at x.
QLinearGradient rising(double x, double base, double height, const QGradientStops& stops) {
    QLinearGradient gradient(QPointF(x, base), QPointF(x, base - height));
    gradient.setStops(stops);
    return gradient;
}

// The backdrop (a vertical gradient over `backdrop`, rising `backdropHeight` from the bottom edge)
// and the tongues over it, composed row by row.
void fillFlames(RasterCanvas& canvas, double base, const QRectF& backdrop, double backdropHeight,
                const QGradientStops& backdropColors, const std::vector<FlameTongue>& tongues) {
    // A list, because the shapes hold references to its elements while more are appended; a vector
    // could move them when it grows.
    std::list<GradientRamp> ramps;
    const auto rampOf = [&ramps](const QGradientStops& stops) -> const GradientRamp& {
        return ramps.emplace_back(stops);
    };
    QList<RowShape> shapes;
    shapes.reserve(static_cast<qsizetype>(tongues.size()) + 1);
    if (!backdrop.isEmpty()) {
        const auto& ramp = rampOf(backdropColors);
        shapes.push_back(
            {backdrop.top(),
             backdrop.bottom(),
             {},
             [&backdrop](double) {
                 return std::pair{backdrop.left(), backdrop.right()};
             },
             [&ramp, base, backdropHeight](double y) { return ramp.at((base - y) / backdropHeight); },
             [&backdrop, &backdropColors, base, backdropHeight] {
                 // The same area and colours again, as a path and a brush. A change to the edges
                 // or the ramp above has to be repeated here.
                 QPainterPath outline;
                 outline.addRect(backdrop);
                 return std::pair{
                     outline, QBrush(rising(backdrop.center().x(), base, backdropHeight, backdropColors))};
             }});
    }
    // The tongues' colours at Qt's gradient resolution, looked up for each row.
    constexpr int shades = 1024;
    std::list<std::vector<QRgb>> tables;
    // A table is built only when the stops pointer differs from the previous tongue's, so tongues
    // sharing colours should be adjacent. drawFlames adds them row by row and thus gets two
    // tables.
    const QGradientStops* lastColors = nullptr;
    const QRgb* colors = nullptr;
    for (const FlameTongue& tongue : tongues) {
        // Also keeps out tongues whose perHeight would be infinite or negative.
        if (tongue.H <= 0) {
            continue;
        }
        if (tongue.colors != lastColors) {
            lastColors = tongue.colors;
            const auto& ramp = rampOf(*tongue.colors);
            colors = tables.emplace_back(ramp.table(shades, GradientRamp::Spacing::endToEnd)).data();
        }
        shapes.push_back({base - tongue.H,
                          base,
                          {},
                          [&tongue, base](double y) { return tongueEdges(tongue, base, y); },
                          [colors, &tongue, base](double y) {
                              const double location = std::clamp((base - y) * tongue.perHeight, 0.0, 1.0);
                              // Rounds to the nearest entry: location 0 gives 0, 0.5 gives 512 and
                              // 1 gives 1023, the last valid index.
                              return colors[static_cast<int>(location * (shades - 1) + 0.5)];
                          },
                          [&tongue, base] {
                              const double c = tongue.c, hw = tongue.hw, e = tongue.e, H = tongue.H;
                              QPainterPath outline;
                              outline.moveTo(c - hw, base);
                              // The factor 0.55 is tied to tongueEdges: 2·0.55 = 1.1 and 1 − 1.1 =
                              // −0.1 are the coefficients it inverts. Changing it here alone would
                              // make the path and the row edges disagree.
                              outline.quadTo(c - e, base - 0.55 * H, c + tongue.sway, base - H);
                              outline.quadTo(c + e, base - 0.55 * H, c + hw, base);
                              outline.closeSubpath();
                              return std::pair{outline, QBrush(rising(c, base, H, *tongue.colors))};
                          }});
    }
    // The shapes refer to ramps, tables and the arguments of this function, so they have to be
    // drawn before it returns.
    canvas.fillRowShapes(shapes);
}

} // namespace

void EffectDrawing::drawFlames() const {
    const double I = intensity;
    // The height everything else scales with: at progress 0.5 on a height of 1000 it is 210, or
    // 262.5 when critical.
    const double F = (0.1 + 0.22 * progress) * h() * (critical ? 1.25 : 1.0);

    // Above 1.8·F the backdrop gradient is transparent, so only the part below needs filling.
    const QRectF backdropArea = QRectF(0, h() - 1.8 * F, w(), 1.8 * F).intersected(bounds());
    const QGradientStops backdropColors = EffectShading::evenly({alert(0.35 * I), alert(0)});

    const QColor orange = SystemColors::orange();
    const QColor yellow = SystemColors::yellow();
    // Half-widths of 52.5 and 27.6 exceed half the spacing, so neighbours overlap at the base. The
    // front row is shifted by half its spacing and is shorter, leaving the back tips visible above
    // it.
    const FlameRow back{70, 0, 0.75 * 70, 1.15, 0};
    const FlameRow front{46, 23, 0.6 * 46, 0.8, 1000};
    const QGradientStops backColors =
        EffectShading::evenly({alert(0.85 * I), colorAt(orange, 0.6 * I), colorAt(orange, 0)});
    const QGradientStops frontColors =
        EffectShading::evenly({colorAt(yellow, 0.9 * I), colorAt(orange, 0.55 * I), colorAt(orange, 0)});

    std::vector<FlameTongue> tongues;
    for (const auto& [row, colors] : {std::pair{back, &backColors}, std::pair{front, &frontColors}}) {
        // Two extra tongues carry the row past the right edge: a width of 1920 at spacing 70 gives
        // 29, the last centred at 1960.
        const int n = static_cast<int>(std::trunc(w() / row.spacing)) + 2;
        const double hw = row.halfWidth;
        for (int i = 0; i < n; ++i) {
            const double j = i + row.indexOffset;
            const double q = (5 + 4 * rnd(j, Offset::a)) * t;
            const double v = std::sin(6 * rnd(j, Offset::b) + q);
            // The flicker factor stays between 0.3 and 1, so it never flattens a tongue
            // completely.
            const double H = (0.65 + 0.35 * v) * (row.heightFactor * F) * (0.7 + 0.5 * rnd(j, Offset::c));
            tongues.push_back(
                {row.spacing * i + row.xOffset, hw, 0.9 * hw, 0.35 * hw * std::sin(i + 3 * t), H, colors});
        }
    }

    RasterCanvas fire = canvas();
    fillFlames(fire, h(), backdropArea, 1.8 * F, backdropColors, tongues);
}

void EffectDrawing::drawRisingTide() const {
    QPainter& p = *context;
    const double I = intensity;
    const double A = critical ? 22.0 : 12.0;
    const double k = critical ? 1.3 : 1.0;
    // The mean water level, measured down from the top: height 1000 at progress 0.5 gives 790, or
    // 727 when critical.
    const double L = h() * (1 - (0.06 + 0.3 * progress) * k);

    for (int n = 0; n < 2; ++n) {
        // The sign sets the direction of travel: the first wave moves left, the second right and a
        // little slower.
        const double g = n == 0 ? 1.2 : -0.8;
        QPainterPath wave;
        wave.moveTo(0, h());
        for (double x = 0; x <= w(); x += 8) {
            wave.lineTo(x, L + A * std::sin(x / 140 + g * t + n) + 0.35 * A * std::sin(1.7 * g * t + x / 60) +
                               14 * n);
        }
        wave.lineTo(w(), h());
        wave.closeSubpath();
        // Crests can rise up to 1.35·A above L; there the gradient's padding continues the first
        // colour.
        QLinearGradient water(QPointF(0, L), QPointF(0, h()));
        water.setStops(EffectShading::evenly({alert((n == 0 ? 0.3 : 0.42) * I), alert(0.6 * I)}));
        p.fillPath(wave, water);
    }
}

void EffectDrawing::drawHourglass() const {
    QPainter& p = *context;
    const double I = intensity;
    const double v = critical ? 0.9 : 0.45;
    const int N = critical ? 420 : 220;
    const double P = 18 + 90 * progress * (critical ? 1.2 : 1.0);
    const double Y = h() - P;

    for (int i = 0; i < N; ++i) {
        const double x = rnd(i, Offset::a) * w();
        // Falls are scaled to Y, the highest level the pile can reach, instead of the full height.
        const double y = EffectMath::tfrac(v * t * (rnd(i, Offset::b) + 0.6) + rnd(i, Offset::c)) * Y;
        const double d = 1.2 + 1.8 * rnd(i, Offset::d);
        p.setBrush(alert((0.35 + 0.5 * rnd(i, Offset::e)) * I));
        p.drawEllipse(QRectF(x, y, d, d));
    }

    QPainterPath pile;
    pile.moveTo(0, h());
    for (double x = 0; x <= w(); x += 12) {
        // The factor lies between 0.5 and 1, so the surface never rises above Y, where the sand
        // gradient starts. Drawn after the grains, the pile covers those that overlap it.
        pile.lineTo(x, h() - (0.75 + 0.25 * std::sin(x / 180 + 1.3) * std::sin(x / 77)) * P);
    }
    pile.lineTo(w(), h());
    pile.closeSubpath();
    QLinearGradient sand(QPointF(0, Y), QPointF(0, h()));
    sand.setStops(EffectShading::evenly({alert(0.55 * I), alert(0.85 * I)}));
    p.fillPath(pile, sand);
}

void EffectDrawing::drawCurtains() const {
    const double I = intensity;
    const double b = (0.05 + 0.2 * progress) * w() * (critical ? 1.35 : 1.0);
    const double omega = critical ? 3.0 : 1.2;

    QGradientStops folds;
    for (int stop = 0; stop <= 6; ++stop) {
        // Even stops are the denser ones, so the folds begin and end dense.
        folds << QGradientStop(stop / 6.0, alert((stop % 2 == 0 ? 0.62 : 0.38) * I));
    }
    // The reach sways by 10 either way and widens by 18 towards the bottom. With b = 288 the lower
    // edge moves between 296 and 316.
    const auto reachAt = [&](double y) { return b + 10 * std::sin(omega * t + y / 90) + 18 * y / h(); };
    RasterCanvas stage = canvas();
    // Both sides share reachAt, with d reversing the direction, so the curtains mirror each other.
    for (const auto& [x0, d] : {std::pair{0.0, 1.0}, std::pair{w(), -1.0}}) {
        // Each curtain hangs from the top at its side of the screen.
        stage.fillSideShape(SideShape{x0, d, h(), reachAt}, 20 + b, folds);
    }
    // Painted last, this strip overlays the curtains' upper ends.
    context->fillRect(QRectF(0, 0, w(), 14), alert(0.7 * I));
}

void EffectDrawing::drawSunrise() const {
    QPainter& p = *context;
    const double I = intensity;
    const double R = (0.25 + 0.45 * progress) * h() * (critical ? 1.25 : 1.0);
    const int N = critical ? 60 : 30;
    const double base = critical ? 0.85 : 0.95;
    const double swing = critical ? 0.15 : 0.05;
    const double rate = critical ? 7.0 : 1.5;
    // base + swing is 1 in both cases, so the pulse only dims: down to 0.7 when critical,
    // otherwise to 0.9.
    const double q = base + swing * std::sin(rate * t);
    const QColor yellow = SystemColors::yellow();

    // At least 0.7 of the width to each side of the centre, so the glow runs off both screen edges
    // even at low progress, and it stays wider than tall.
    const double W = std::max(0.7 * w(), 1.2 * R);
    const QGradientStops sunColors{{0.0, colorAt(yellow, 0.9 * I * q)},
                                   {0.4, alert(0.75 * I * q)},
                                   {0.75, alert(0.35 * I)},
                                   {1.0, alert(0)}};
    // The centre lies 0.2·R below the bottom edge, so the visible glow peaks at 0.8·R. Only the
    // two inner stops carry the pulse q; the outer rim stays steady.
    canvas().fillEllipseRadial(QPointF(w() / 2, h() + 0.2 * R), W, R, sunColors);

    for (int i = 0; i < N; ++i) {
        const double phase = EffectMath::tfrac(rnd(i, Offset::c) + (0.08 + 0.1 * rnd(i, Offset::b)) * t);
        const double x = rnd(i, Offset::a) * w() + 12 * std::sin(i + t);
        const double y = h() - 1.1 * R * phase;
        const double d = 2 + 3 * rnd(i, Offset::d);
        // Opacity falls to zero as phase nears 1, so an ember has faded out by the time it
        // restarts at the bottom.
        p.setBrush(colorAt(yellow, (1 - phase) * 0.9 * I));
        p.drawEllipse(QRectF(x, y, d, d));
    }
}
