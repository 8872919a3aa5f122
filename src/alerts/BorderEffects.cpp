// The border effects: edge glow, countdown border, hazard tape, police lights and marching ants.
#include "alerts/EffectDrawing.h"
#include "alerts/EffectMath.h"
#include "alerts/EffectScope.h"
#include "alerts/raster/DashedFrame.h"
#include "alerts/raster/EffectFilters.h"
#include "alerts/raster/EffectPaths.h"
#include "alerts/raster/EffectShading.h"
#include "alerts/raster/EffectStroke.h"
#include "alerts/raster/RasterCanvas.h"
#include "alerts/raster/RoundedTrack.h"
#include "common/Colors.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

constexpr double widestEdgeGlow = 26.0;

// The edge glow's blur spreads a stroke of width `glow` (in steps of 1/32 point) this far in from the edge:
// the stroke's inner edge, what the corner curve adds and the blur's reach.
double edgeGlowBand(double glow) {
    const double blur = 0.9 * glow;
    return glow / 3 + glow / 2 + 6 + 3 * blur + 2;
}

} // namespace

double EffectDrawing::edgeGlowReach() {
    return edgeGlowBand(widestEdgeGlow);
}

void EffectDrawing::drawEdgeGlow() const {
    QPainter& p = *context;
    const double I = intensity;
    const double W = critical ? widestEdgeGlow : 12.0 + (widestEdgeGlow - 12.0) * progress;
    const double speed = critical ? 2.5 : 1.2;
    const QPointF centre(w() / 2, h() / 2);
    const double start = speed * t;
    const QGradientStops stops =
        EffectShading::evenly({alert(1), SystemColors::pink(), SystemColors::yellow(), alert(0.6),
                               SystemColors::orange(), alert(1)});

    // The glow's width in steps of 1/32 point: under a blur of 11 to 23 points a step changes no colour
    // level, and the glowing shape (and its coverage, kept between frames) stays the same for a few
    // dozen frames while the width grows with the progress.
    const double G = std::round(W * 32) / 32;
    const double blur = 0.9 * G;
    // Stroked once into an outline: the blur draws it once per strip of the band.
    const QPainterPath glow = EffectStroke::outline(
        EffectPaths::continuousRoundedRect(insetBounds(G / 3), 18), EffectStroke::pen(Qt::black, G));
    {
        EffectScope copy(p);
        p.setOpacity(0.9 * I);
        const double reach = edgeGlowBand(G);
        // The stroke reaches G/6 past the screen's edge, and what lies there shows through the blur.
        const QList<QRectF> shape =
            EffectFilters::edgeBand(bounds().adjusted(-G, -G, G, G), G + G / 3 + G / 2 + 18);
        canvas().drawBlurred(EffectFilters::edgeBand(bounds(), reach), blur, [&](RasterCanvas& layer) {
            layer.fillPathConic(glow, shape, centre, start, stops);
        });
    }
    {
        EffectScope copy(p);
        p.setOpacity(0.8 * I);
        constexpr double inset = 2, width = 3, radius = 16;
        const QPainterPath line =
            EffectStroke::outline(EffectPaths::continuousRoundedRect(insetBounds(inset), radius),
                                  EffectStroke::pen(Qt::black, width));
        canvas().fillPathConic(line, EffectFilters::edgeBand(bounds(), inset + width / 2 + radius + 2),
                               centre, start, stops);
    }
}

void EffectDrawing::drawCountdownBorder() const {
    QPainter& p = *context;
    const double I = intensity;
    const double W = critical ? 14.0 : 10.0;
    const QRectF r = insetBounds(W / 2);
    constexpr double radius = 14;

    const RoundedTrack loop{r, radius, W};
    canvas().drawRoundedTrack(loop, 1, alert(0.15 * I));

    const double pulse = critical ? 0.6 + 0.4 * std::sin(6 * t) : 1.0;
    if (progress <= 0) {
        return;
    }
    const QColor barColor = alert(0.95 * I * pulse);
    const auto drawBar = [&](RasterCanvas& layer) { layer.drawRoundedTrack(loop, progress, barColor); };
    constexpr double shadowRadius = 12;
    // The bar's width plus three standard deviations of the shadow plus the corner's inset.
    const double reach = W + 3 * shadowRadius / 2 + 6;
    EffectScope copy(p);
    canvas().drawWithShadow(EffectFilters::edgeBand(bounds(), reach), alert(0.9 * I), shadowRadius, QPointF(),
                            drawBar);
}

void EffectDrawing::drawHazardTape() const {
    QPainter& p = *context;
    const double I = intensity;
    const double speed = critical ? 90.0 : 45.0;
    const double B = critical ? 44.0 : 30.0;
    const QColor tape = critical ? SystemColors::white() : SystemColors::black();
    constexpr double period = 68;
    constexpr double stripe = 34;
    const double a = std::fmod(speed * t, period);

    // The stripes repeat every period, so one period is drawn into a small tile (at the device's
    // resolution) and the band is filled with it: the same pixels as filling all the stripes, for the
    // cost of one plain fill.
    const double scale = std::sqrt(std::abs(p.deviceTransform().determinant()));
    const QSize tileSize(static_cast<int>(std::ceil(period * scale)), static_cast<int>(std::ceil(B * scale)));
    const bool tileFits = std::abs(period * scale - tileSize.width()) < 1e-9;
    for (const auto& [y0, offset] : {std::pair{0.0, a}, std::pair{h() - B, -a}}) {
        const QRectF band(0, y0, w(), B);
        p.fillRect(band, colorAt(tape, 0.75 * I));
        const auto stripesFrom = [&](double left, double right, double top) {
            QPainterPath stripes;
            for (double x = left; x < right; x += period) {
                stripes.moveTo(x, top + B);
                stripes.lineTo(x + B, top);
                stripes.lineTo(x + B + stripe, top);
                stripes.lineTo(x + stripe, top + B);
                stripes.closeSubpath();
            }
            return stripes;
        };
        if (!tileFits) {
            EffectScope copy(p);
            p.setClipRect(band);
            p.fillPath(stripesFrom(offset - period - B, w() + B, y0), alert(0.9 * I));
            continue;
        }
        QImage tile(tileSize, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        {
            QPainter tilePainter(&tile);
            tilePainter.setRenderHint(QPainter::Antialiasing);
            tilePainter.scale(scale, scale);
            const double phase = std::fmod(offset, period);
            tilePainter.fillPath(stripesFrom(phase - 2 * period - B, period + B, 0), alert(0.9 * I));
        }
        QBrush texture(tile);
        texture.setTransform(QTransform::fromScale(1 / scale, 1 / scale) * QTransform::fromTranslate(0, y0));
        p.fillRect(band, texture);
    }
    p.fillRect(bounds(), alert(0.06 * I));
}

namespace {

// Each side flashes twice in its half of the period: on at [0, 0.12) and [0.2, 0.32) of the period.
bool flashing(double phase) {
    return phase < 0.12 || (phase >= 0.2 && phase < 0.32);
}

} // namespace

void EffectDrawing::drawPoliceLights() const {
    QPainter& p = *context;
    const double I = intensity;
    const QColor left = critical ? QColor::fromRgbF(1.0f, 0.08f, 0.05f) : QColor::fromRgbF(1.0f, 0.62f, 0.0f);
    const QColor right = critical ? QColor::fromRgbF(0.1f, 0.35f, 1.0f) : QColor::fromRgbF(1.0f, 0.8f, 0.1f);
    const double period = critical ? 0.6 : 1.1 - 0.35 * progress;

    const double f = EffectMath::tfrac(t / period);
    const bool leftOn = f < 0.5 && flashing(f);
    const bool rightOn = f >= 0.5 && flashing(f - 0.5);

    const double S = (0.55 + 0.45 * progress) * I;
    const double G = (0.35 + 0.25 * progress) * h();

    struct Side {
        bool on;
        QColor color;
        double centreX;
    };
    for (const Side& side : {Side{leftOn, left, 0.3 * w()}, Side{rightOn, right, 0.7 * w()}}) {
        if (!side.on) {
            continue;
        }
        const QColor& C = side.color;
        const QGradientStops glowStops =
            EffectShading::evenly({colorAt(C, 0.45 * S), colorAt(C, 0.12 * S), colorAt(C, 0)});
        // Beyond its radius the gradient is transparent: filling the circle shows all of it.
        canvas().fillEllipseRadial(QPointF(side.centreX, 0), 1.4 * G, 1.4 * G, glowStops);

        const double stripX = side.centreX < w() / 2 ? 0.0 : w() - 14;
        QLinearGradient strip(QPointF(0, 0), QPointF(0, 0.8 * h()));
        strip.setStops(EffectShading::evenly({colorAt(C, 0.7 * S), colorAt(C, 0)}));
        p.fillRect(QRectF(stripX, 0, 14, h()), strip);
    }

    const double barWidth = std::min(640.0, 0.5 * w());
    const QRectF bar((w() - barWidth) / 2, 4, barWidth, 26);
    p.fillPath(EffectPaths::continuousRoundedRect(bar, 13), colorAt(SystemColors::black(), 0.7 * I));

    const double lampWidth = (barWidth - 52) / 12;
    for (int i = 0; i < 12; ++i) {
        const bool leftSide = i < 6;
        const QColor& C = leftSide ? left : right;
        const bool on = leftSide ? leftOn : rightOn;
        const QRectF lamp(bar.x() + 4 + i * (lampWidth + 4), 8, lampWidth, 18);
        const QPainterPath shape = EffectPaths::continuousRoundedRect(lamp, 4);
        if (!on) {
            p.fillPath(shape, colorAt(C, 0.3 * I));
            continue;
        }
        QLinearGradient lampShading(QPointF(lamp.center().x(), lamp.center().y() - 2),
                                    QPointF(lamp.center().x(), lamp.bottom()));
        lampShading.setStops(EffectShading::evenly({colorAt(SystemColors::white(), I), colorAt(C, I)}));
        constexpr double shadowRadius = 10;
        const double reach = 3 * shadowRadius / 2 + 2;
        EffectScope copy(p);
        canvas().drawWithShadow({lamp.adjusted(-reach, -reach, reach, reach)},
                                colorAt(SystemColors::white(), 0.35 * I), shadowRadius, QPointF(),
                                [&](RasterCanvas& layer) { layer.painter().fillPath(shape, lampShading); });
    }
}

void EffectDrawing::drawMarchingAnts() const {
    const double I = intensity;
    const double v = critical ? 220.0 : 40.0 + 120.0 * progress;
    const double W = critical ? 10.0 : 6.0 + 2.0 * progress;
    const double D = critical ? 36.0 : 28.0;

    RasterCanvas frames = canvas();
    const QColor underlay = colorAt(SystemColors::white(), 0.5 * I);
    // Along the rectangle from its top-left corner, clockwise on screen.
    frames.drawDashedFrame(DashedFrame{insetBounds(W / 2), W}, underlay);

    const double pulse = critical ? 0.7 + 0.3 * std::sin(8 * t) : 1.0;
    const QColor ants = alert(0.95 * I * pulse);
    frames.drawDashedFrame(DashedFrame{insetBounds(W / 2), W, D, 0.7 * D, -v * t}, ants);

    if (critical) {
        const QColor innerAnts = alert(0.6 * I * pulse);
        frames.drawDashedFrame(DashedFrame{insetBounds(2.2 * W), W / 2, 0.6 * D, 0.6 * D, v * t}, innerAnts);
    }
}
