#include "alerts/EffectShading.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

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

// Interpolates premultiplied components, as Qt's own gradients do, so a transparent stop lends no hue.
QColor mix(const QColor& from, const QColor& to, double part) {
    const auto lerp = [part](double a, double b) { return a + (b - a) * part; };
    const double alpha = lerp(from.alphaF(), to.alphaF());
    if (alpha <= 0) {
        return QColor(0, 0, 0, 0);
    }
    const auto channel = [&](double a, double b) {
        return static_cast<float>(lerp(a * from.alphaF(), b * to.alphaF()) / alpha);
    };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), static_cast<float>(alpha));
}

double largestChannelStep(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.redF() - b.redF()), std::abs(a.greenF() - b.greenF()),
                     std::abs(a.blueF() - b.blueF()), std::abs(a.alphaF() - b.alphaF())});
}

} // namespace

void fillConic(QPainter& painter, const QRectF& area, QPointF centre, double startAngle,
               const QGradientStops& stops) {
    if (stops.isEmpty() || area.isEmpty()) {
        return;
    }
    double reach = 0;
    for (const QPointF corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        reach = std::max(reach, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    }
    // Wedge edges meet the arc at most 10 degrees apart; pushing them out by 1/cos(5°) keeps the
    // polygon outside the circle of the area's farthest corner.
    constexpr double arcStep = 10 * std::numbers::pi / 180;
    const double radius = reach / std::cos(arcStep / 2) + 2;
    const double turn = 2 * std::numbers::pi;
    const double start = std::fmod(startAngle, turn);

    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    // Flat wedges tile exactly without antialiasing; with it their shared edges would show as seams.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    const auto wedge = [&](double from, double to, const QColor& color) {
        if (color.alpha() == 0) {
            return;
        }
        QPolygonF polygon;
        polygon << centre;
        const int arcs = std::max(1, static_cast<int>(std::ceil((to - from) * turn / arcStep)));
        for (int i = 0; i <= arcs; ++i) {
            const double angle = start + turn * (from + (to - from) * i / arcs);
            polygon << centre + radius * QPointF(std::cos(angle), std::sin(angle));
        }
        painter.setBrush(color);
        painter.drawPolygon(polygon);
    };
    if (stops.front().first > 0) {
        wedge(0, stops.front().first, stops.front().second);
    }
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const auto& [from, fromColor] = stops.at(i - 1);
        const auto& [to, toColor] = stops.at(i);
        if (to <= from || (fromColor.alpha() == 0 && toColor.alpha() == 0)) {
            continue;
        }
        const int steps = std::clamp(
            static_cast<int>(std::ceil(largestChannelStep(fromColor, toColor) * 255 * 1.5)), 1, 1024);
        for (int step = 0; step < steps; ++step) {
            const double a = from + (to - from) * step / steps;
            const double b = from + (to - from) * (step + 1) / steps;
            wedge(a, b, mix(fromColor, toColor, (step + 0.5) / steps));
        }
    }
    if (stops.back().first < 1) {
        wedge(stops.back().first, 1, stops.back().second);
    }
    painter.restore();
}

} // namespace EffectShading
