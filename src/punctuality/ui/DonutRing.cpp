/*
 * Draws a ring chart from three counts. A setter that really changes a value schedules a repaint
 * and signals; paint() then asks arcs() for fractions of a turn and converts them to Qt's angles.
 * arcs() and color() are static, so the geometry and colours can be had without an item.
 */
#include "punctuality/ui/DonutRing.h"

#include "punctuality/ui/ReportColors.h"
#include "ui/SoftGradientStops.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

std::vector<DonutRing::Arc> DonutRing::arcs(int onTime, int late, int notJoined) {
    // Negative counts add nothing here and are skipped in the loop, so they cannot distort the
    // other shares.
    const int sum = std::max(0, onTime) + std::max(0, late) + std::max(0, notJoined);
    // At least 1, so the division below is defined even when there are no counts.
    const double total = std::max(1, sum);
    std::vector<Arc> result;
    double before = 0;
    for (const auto& [category, value] :
         {std::pair{Category::onTime, onTime}, std::pair{Category::late, late},
          std::pair{Category::notJoined, notJoined}}) {
        if (value <= 0) {
            continue;
        }
        // Positions come from the untrimmed running count, so gaps do not add up: counts 3, 1, 0
        // give arcs from 0.006 to 0.744 and from 0.756 to 0.994.
        const double start = before / total;
        const double end = start + value / total;
        // A share narrower than both gaps together, such as 1 of 100, would end before it starts;
        // the max makes it an empty arc instead.
        result.push_back(Arc{category, start + gap, std::max(start + gap, end - gap)});
        before += value;
    }
    return result;
}

QColor DonutRing::color(Category category) {
    switch (category) {
    case Category::onTime:
        return ReportColors::onTime();
    case Category::late:
        return ReportColors::late();
    case Category::notJoined:
        return ReportColors::notJoined();
    }
    return ReportColors::onTime();
}

DonutRing::DonutRing(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void DonutRing::setCount(int& field, int count) {
    if (field == count) {
        return;
    }
    field = count;
    update();
    emit countsChanged();
}

void DonutRing::setOnTime(int count) {
    setCount(onTime_, count);
}

void DonutRing::setLate(int count) {
    setCount(late_, count);
}

void DonutRing::setNotJoined(int count) {
    setCount(notJoined_, count);
}

void DonutRing::setTrackColor(const QColor& color) {
    if (color == trackColor_) {
        return;
    }
    trackColor_ = color;
    update();
    emit trackColorChanged();
}

void DonutRing::paint(QPainter* painter) {
    const qreal side = std::min(width(), height());
    // At this size or below, the inset rectangle would have no extent left.
    if (side <= lineWidth) {
        return;
    }
    // The pen is centred on its path, so insetting by half the line width keeps the whole stroke
    // inside the square.
    const QRectF ring = QRectF((width() - side) / 2, (height() - side) / 2, side, side)
                            .adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(trackColor_, lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(ring);

    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
    constexpr int sixteenthsPerTurn = 360 * 16;
    constexpr int twelveOClock = 90 * 16;
    for (const Arc& arc : arcs(onTime_, late_, notJoined_)) {
        const QColor colour = color(arc.category);
        // The gradient spans the ring's full outer height for each arc, so the shade depends on
        // the height in the ring, not on where an arc begins.
        QLinearGradient gradient(ring.left(), ring.top() - lineWidth / 2, ring.left(),
                                 ring.bottom() + lineWidth / 2);
        gradient.setColorAt(0, SoftGradientStops::top(colour));
        gradient.setColorAt(1, SoftGradientStops::bottom(colour));
        painter->setPen(QPen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::FlatCap));
        // Clockwise fractions are subtracted because Qt's angles grow the other way: 0.25 gives
        // 1440 - 1440 = 0, three o'clock. The span is negative for the same reason.
        const int start = twelveOClock - static_cast<int>(std::lround(arc.from * sixteenthsPerTurn));
        const int span = -static_cast<int>(std::lround((arc.to - arc.from) * sixteenthsPerTurn));
        painter->drawArc(ring, start, span);
    }
}
