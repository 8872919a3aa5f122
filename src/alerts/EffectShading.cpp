#include "alerts/EffectShading.h"

#include "alerts/EffectFilters.h"

#include <QPainter>
#include <QPainterPath>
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

void fillConic(QPainter& painter, const QRectF& area, QPointF centre, double startAngle,
               const QGradientStops& stops) {
    if (stops.isEmpty() || area.isEmpty()) {
        return;
    }
    // The visible part of the turn: from the stop before the first visible one to the stop after the
    // last visible one (colours in between ramp from and to transparent).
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
        return;
    }
    const double from = first > 0 ? stops.at(first - 1).first : 0.0;
    const double to = last + 1 < stops.size() ? stops.at(last + 1).first : 1.0;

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
    QPainterPath visible;
    visible.addPolygon(sector);
    visible.closeSubpath();
    QPainterPath inArea;
    inArea.addRect(area);
    visible = visible.intersected(inArea);
    const QRectF box = visible.boundingRect();
    const QBrush shading(conic(centre, startAngle, stops));
    constexpr int reduction = 4;
    EffectFilters::drawReduced(
        painter, visible, reduction,
        // Past the box too, so that smooth scaling at its edge samples the gradient.
        [&](QPainter& layer) { layer.fillRect(box.adjusted(-16, -16, 16, 16), shading); });
}

} // namespace EffectShading
