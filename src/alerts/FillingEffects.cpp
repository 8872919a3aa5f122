// The filling effects: flames, rising tide, hourglass sand, closing curtains and ember sunrise.
#include "alerts/EffectDrawing.h"
#include "alerts/EffectMath.h"
#include "alerts/EffectRaster.h"
#include "alerts/EffectScope.h"
#include "alerts/EffectShading.h"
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
    double c, hw, e, sway, H;
    const QGradientStops* colors;
    double perHeight = 1 / H;
};

// The left and right edge of a tongue at height y. Both curves rise alike: at parameter s they stand
// (1.1·s − 0.1·s²)·H above the base.
std::pair<double, double> tongueEdges(const FlameTongue& tongue, double base, double y) {
    const double rise = std::clamp((base - y) * tongue.perHeight, 0.0, 1.0);
    const double s = (1.1 - std::sqrt(1.21 - 0.4 * rise)) / 0.2;
    const double outer = (1 - s) * (1 - s), inner = 2 * s * (1 - s), tip = s * s;
    const double apex = tongue.c + tongue.sway;
    return {outer * (tongue.c - tongue.hw) + inner * (tongue.c - tongue.e) + tip * apex,
            outer * (tongue.c + tongue.hw) + inner * (tongue.c + tongue.e) + tip * apex};
}

// The backdrop (a vertical gradient over `backdrop`, rising `backdropHeight` from the bottom edge)
// and the tongues over it, composed row by row.
bool fillFlames(QPainter& painter, double base, const QRectF& backdrop, double backdropHeight,
                const QGradientStops& backdropColors, const std::vector<FlameTongue>& tongues) {
    std::list<EffectShading::GradientRamp> ramps;
    const auto rampOf = [&ramps](const QGradientStops& stops) -> const EffectShading::GradientRamp& {
        return ramps.emplace_back(stops);
    };
    QList<EffectRaster::RowShape> shapes;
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
             [&ramp, base, backdropHeight](double y) { return ramp.at((base - y) / backdropHeight); }});
    }
    // The tongues' colours at Qt's gradient resolution, looked up for each row.
    constexpr int shades = 1024;
    std::list<std::vector<QRgb>> tables;
    const QGradientStops* lastColors = nullptr;
    const QRgb* colors = nullptr;
    for (const FlameTongue& tongue : tongues) {
        if (tongue.H <= 0) {
            continue;
        }
        if (tongue.colors != lastColors) {
            lastColors = tongue.colors;
            const auto& ramp = rampOf(*tongue.colors);
            auto& table = tables.emplace_back(shades);
            for (int i = 0; i < shades; ++i) {
                table[static_cast<std::size_t>(i)] = ramp.at(static_cast<double>(i) / (shades - 1));
            }
            colors = table.data();
        }
        shapes.push_back({base - tongue.H,
                          base,
                          {},
                          [&tongue, base](double y) { return tongueEdges(tongue, base, y); },
                          [colors, &tongue, base](double y) {
                              const double location = std::clamp((base - y) * tongue.perHeight, 0.0, 1.0);
                              return colors[static_cast<int>(location * (shades - 1) + 0.5)];
                          }});
    }
    return EffectRaster::fillRowShapes(painter, shapes);
}

} // namespace

void EffectDrawing::drawFlames() const {
    QPainter& p = *context;
    const double I = intensity;
    const double F = (0.1 + 0.22 * progress) * h() * (critical ? 1.25 : 1.0);

    // Above 1.8·F the backdrop gradient is transparent, so only the part below needs filling.
    const QRectF backdropArea = QRectF(0, h() - 1.8 * F, w(), 1.8 * F).intersected(bounds());
    const QGradientStops backdropColors = EffectShading::evenly({alert(0.35 * I), alert(0)});

    const QColor orange = SystemColors::orange();
    const QColor yellow = SystemColors::yellow();
    const FlameRow back{70, 0, 0.75 * 70, 1.15, 0};
    const FlameRow front{46, 23, 0.6 * 46, 0.8, 1000};
    const QGradientStops backColors =
        EffectShading::evenly({alert(0.85 * I), colorAt(orange, 0.6 * I), colorAt(orange, 0)});
    const QGradientStops frontColors =
        EffectShading::evenly({colorAt(yellow, 0.9 * I), colorAt(orange, 0.55 * I), colorAt(orange, 0)});

    std::vector<FlameTongue> tongues;
    for (const auto& [row, colors] : {std::pair{back, &backColors}, std::pair{front, &frontColors}}) {
        const int n = static_cast<int>(std::trunc(w() / row.spacing)) + 2;
        const double hw = row.halfWidth;
        for (int i = 0; i < n; ++i) {
            const double j = i + row.indexOffset;
            const double q = (5 + 4 * rnd(j, Offset::a)) * t;
            const double v = std::sin(6 * rnd(j, Offset::b) + q);
            const double H = (0.65 + 0.35 * v) * (row.heightFactor * F) * (0.7 + 0.5 * rnd(j, Offset::c));
            tongues.push_back(
                {row.spacing * i + row.xOffset, hw, 0.9 * hw, 0.35 * hw * std::sin(i + 3 * t), H, colors});
        }
    }

    if (fillFlames(p, h(), backdropArea, 1.8 * F, backdropColors, tongues)) {
        return;
    }
    QLinearGradient backdrop(QPointF(w() / 2, h()), QPointF(w() / 2, h() - 1.8 * F));
    backdrop.setStops(backdropColors);
    p.fillRect(backdropArea, backdrop);
    for (const FlameTongue& tongue : tongues) {
        const double c = tongue.c, hw = tongue.hw, e = tongue.e, H = tongue.H;
        QPainterPath path;
        path.moveTo(c - hw, h());
        path.quadTo(c - e, h() - 0.55 * H, c + tongue.sway, h() - H);
        path.quadTo(c + e, h() - 0.55 * H, c + hw, h());
        path.closeSubpath();
        QLinearGradient shading(QPointF(c, h()), QPointF(c, h() - H));
        shading.setStops(*tongue.colors);
        p.fillPath(path, shading);
    }
}

void EffectDrawing::drawRisingTide() const {
    QPainter& p = *context;
    const double I = intensity;
    const double A = critical ? 22.0 : 12.0;
    const double k = critical ? 1.3 : 1.0;
    const double L = h() * (1 - (0.06 + 0.3 * progress) * k);

    for (int n = 0; n < 2; ++n) {
        const double g = n == 0 ? 1.2 : -0.8;
        QPainterPath wave;
        wave.moveTo(0, h());
        for (double x = 0; x <= w(); x += 8) {
            wave.lineTo(x, L + A * std::sin(x / 140 + g * t + n) + 0.35 * A * std::sin(1.7 * g * t + x / 60) +
                               14 * n);
        }
        wave.lineTo(w(), h());
        wave.closeSubpath();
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
        const double y = EffectMath::tfrac(v * t * (rnd(i, Offset::b) + 0.6) + rnd(i, Offset::c)) * Y;
        const double d = 1.2 + 1.8 * rnd(i, Offset::d);
        p.setBrush(alert((0.35 + 0.5 * rnd(i, Offset::e)) * I));
        p.drawEllipse(QRectF(x, y, d, d));
    }

    QPainterPath pile;
    pile.moveTo(0, h());
    for (double x = 0; x <= w(); x += 12) {
        pile.lineTo(x, h() - (0.75 + 0.25 * std::sin(x / 180 + 1.3) * std::sin(x / 77)) * P);
    }
    pile.lineTo(w(), h());
    pile.closeSubpath();
    QLinearGradient sand(QPointF(0, Y), QPointF(0, h()));
    sand.setStops(EffectShading::evenly({alert(0.55 * I), alert(0.85 * I)}));
    p.fillPath(pile, sand);
}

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

// A curtain hanging from the top of the screen at one side (x0, facing direction d): its edge runs
// through points every 20 points down and from the last of them back to the side at the bottom.
struct Curtain {
    double x0;
    double d;
    double height;
    std::function<double(double)> reachAt; // the edge's distance from the side at a vertex's height

    QPainterPath path() const {
        QPainterPath curtain;
        curtain.moveTo(x0, 0);
        for (double y = 0; y <= height; y += 20) {
            curtain.lineTo(x0 + d * reachAt(y), y);
        }
        curtain.lineTo(x0, height);
        curtain.closeSubpath();
        return curtain;
    }

    // The edge's distance from the side at any height from 0 to the bottom.
    double reach(double y) const {
        const double last = 20 * std::floor(height / 20);
        if (y >= last) {
            const double bottom = height - last;
            return bottom > 0 ? reachAt(last) * (height - y) / bottom : reachAt(last);
        }
        const double above = 20 * std::floor(y / 20);
        const double part = (y - above) / 20;
        return reachAt(above) * (1 - part) + reachAt(above + 20) * part;
    }
};

// Fills the curtain with the shading's colours (a gradient running across it) straight from its edge:
// a curtain is wide, and Qt would evaluate the gradient pixel by pixel and hand the spans to its thread
// pool. False where the painter is not EffectRaster::available() or does not keep x and y apart.
bool fillCurtain(QPainter& painter, const Curtain& curtain, double shadingWidth,
                 const QGradientStops& folds) {
    if (!EffectRaster::available(painter)) {
        return false;
    }
    const QTransform device = EffectRaster::toDevice(painter);
    const double sx = device.m11(), sy = device.m22();
    if (device.m12() != 0 || device.m21() != 0 || sx <= 0 || sy <= 0) {
        return false;
    }
    double widest = 0;
    for (double y = 0; y <= curtain.height; y += 20) {
        widest = std::max(widest, std::abs(curtain.reachAt(y)));
    }
    const double side = device.dx() + sx * curtain.x0;
    const double far = side + curtain.d * sx * (widest + 1);
    const QRect pixels(
        QPoint(static_cast<int>(std::floor(std::min(side, far))), static_cast<int>(std::floor(device.dy()))),
        QPoint(static_cast<int>(std::ceil(std::max(side, far))) - 1,
               static_cast<int>(std::ceil(device.dy() + sy * curtain.height)) - 1));
    // The shading's colour in each column, at the pixel's centre, padded beyond its ends.
    std::vector<QRgb> colors(static_cast<std::size_t>(pixels.width()));
    for (int i = 0; i < pixels.width(); ++i) {
        const double x = (pixels.left() + i + 0.5 - device.dx()) / sx;
        const double location = std::clamp(curtain.d * (x - curtain.x0) / shadingWidth, 0.0, 1.0);
        colors[static_cast<std::size_t>(i)] = EffectShading::premultipliedAt(folds, location);
    }
    EffectRaster::drawRows(painter, {pixels}, [&](int y, int x, int count, QRgb* out) {
        // The edge (in device pixels) where it crosses the top and the bottom of this row; the rows at
        // the top and bottom of the screen are cut by the curtain's own top and bottom.
        const double top = std::max(0.0, (y - device.dy()) / sy);
        const double bottom = std::min(curtain.height, (y + 1 - device.dy()) / sy);
        const double rowCoverage = std::clamp((bottom - top) * sy, 0.0, 1.0);
        const double edgeTop = side + curtain.d * sx * curtain.reach(top);
        const double edgeBottom = side + curtain.d * sx * curtain.reach(bottom);
        // Columns wholly inside the curtain take the shading's colour as it is; only the few the edge
        // crosses (and the sides) need their coverage worked out.
        const double nearEdge = curtain.d > 0 ? std::min(edgeTop, edgeBottom) : std::max(edgeTop, edgeBottom);
        const double farEdge = curtain.d > 0 ? std::max(edgeTop, edgeBottom) : std::min(edgeTop, edgeBottom);
        const int solidFrom =
            curtain.d > 0 ? static_cast<int>(std::ceil(side)) : static_cast<int>(std::ceil(nearEdge));
        const int solidTo =
            curtain.d > 0 ? static_cast<int>(std::floor(nearEdge)) : static_cast<int>(std::floor(side));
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
                // How far the edge lies past the pixel's side that faces the curtain's side, at the
                // row's top and bottom; and how much of the pixel lies on the screen's side of x0.
                const double a = curtain.d > 0 ? edgeTop - column : column + 1 - edgeTop;
                const double b = curtain.d > 0 ? edgeBottom - column : column + 1 - edgeBottom;
                const double within = std::clamp(curtain.d > 0 ? column + 1 - side : side - column, 0.0, 1.0);
                const double coverage = coverageLeftOf(a, b) * rowCoverage * within;
                out[i] = coverage <= 0   ? 0
                         : coverage >= 1 ? rowColors[i]
                                         : EffectRaster::coveredPixel(rowColors[i], coverage);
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

} // namespace

void EffectDrawing::drawCurtains() const {
    QPainter& p = *context;
    const double I = intensity;
    const double b = (0.05 + 0.2 * progress) * w() * (critical ? 1.35 : 1.0);
    const double omega = critical ? 3.0 : 1.2;

    QGradientStops folds;
    for (int stop = 0; stop <= 6; ++stop) {
        folds << QGradientStop(stop / 6.0, alert((stop % 2 == 0 ? 0.62 : 0.38) * I));
    }
    const auto reachAt = [&](double y) { return b + 10 * std::sin(omega * t + y / 90) + 18 * y / h(); };
    for (const auto& [x0, d] : {std::pair{0.0, 1.0}, std::pair{w(), -1.0}}) {
        const Curtain curtain{x0, d, h(), reachAt};
        if (fillCurtain(p, curtain, 20 + b, folds)) {
            continue;
        }
        QLinearGradient shading(QPointF(x0, 0), QPointF(x0 + d * (20 + b), 0));
        shading.setStops(folds);
        p.fillPath(curtain.path(), shading);
    }
    p.fillRect(QRectF(0, 0, w(), 14), alert(0.7 * I));
}

void EffectDrawing::drawSunrise() const {
    QPainter& p = *context;
    const double I = intensity;
    const double R = (0.25 + 0.45 * progress) * h() * (critical ? 1.25 : 1.0);
    const int N = critical ? 60 : 30;
    const double base = critical ? 0.85 : 0.95;
    const double swing = critical ? 0.15 : 0.05;
    const double rate = critical ? 7.0 : 1.5;
    const double q = base + swing * std::sin(rate * t);
    const QColor yellow = SystemColors::yellow();

    const double W = std::max(0.7 * w(), 1.2 * R);
    const QGradientStops sunColors{{0.0, colorAt(yellow, 0.9 * I * q)},
                                   {0.4, alert(0.75 * I * q)},
                                   {0.75, alert(0.35 * I)},
                                   {1.0, alert(0)}};
    if (!EffectShading::fillEllipseRadial(p, QPointF(w() / 2, h() + 0.2 * R), W, R, sunColors)) {
        EffectScope copy(p);
        p.translate(w() / 2, h() + 0.2 * R);
        p.scale(1, R / W);
        QRadialGradient sun(QPointF(0, 0), W);
        sun.setStops(sunColors);
        QPainterPath disc;
        disc.addEllipse(QPointF(0, 0), W, W);
        p.fillPath(disc, sun);
    }

    for (int i = 0; i < N; ++i) {
        const double phase = EffectMath::tfrac(rnd(i, Offset::c) + (0.08 + 0.1 * rnd(i, Offset::b)) * t);
        const double x = rnd(i, Offset::a) * w() + 12 * std::sin(i + t);
        const double y = h() - 1.1 * R * phase;
        const double d = 2 + 3 * rnd(i, Offset::d);
        p.setBrush(colorAt(yellow, (1 - phase) * 0.9 * I));
        p.drawEllipse(QRectF(x, y, d, d));
    }
}
