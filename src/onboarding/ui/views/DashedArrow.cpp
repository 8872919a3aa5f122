#include "onboarding/ui/views/DashedArrow.h"

#include <QPainter>
#include <QPainterPath>

DashedArrow::DashedArrow(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void DashedArrow::setColor(const QColor& color) {
    if (color_ == color) {
        return;
    }
    color_ = color;
    emit colorChanged();
    update();
}

void DashedArrow::paint(QPainter* painter) {
    const qreal w = width();
    const qreal mid = height() / 2;
    painter->setRenderHint(QPainter::Antialiasing);

    QPen line(color_, 2, Qt::CustomDashLine, Qt::RoundCap);
    // Qt measures dashes in pen widths: 3 on and 4 off at width 2.
    line.setDashPattern({3.0 / 2, 4.0 / 2});
    painter->setPen(line);
    painter->drawLine(QPointF(2, mid), QPointF(w - 6, mid));

    QPainterPath head;
    head.moveTo(w - 9, mid - 5);
    head.lineTo(w - 3, mid);
    head.lineTo(w - 9, mid + 5);
    painter->setPen(QPen(color_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(head);
}
