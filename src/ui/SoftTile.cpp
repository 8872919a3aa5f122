#include "ui/SoftTile.h"

#include "ui/SoftGradientStops.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

SoftTile::SoftTile(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SoftTile::setTint(const QColor& tint) {
    if (tint == tint_) {
        return;
    }
    tint_ = tint;
    emit tintChanged();
    update();
}

void SoftTile::setTopColor(const QColor& color) {
    if (color == topColor_) {
        return;
    }
    topColor_ = color;
    emit topColorChanged();
    update();
}

void SoftTile::setRadius(qreal radius) {
    if (radius == radius_) {
        return;
    }
    radius_ = radius;
    emit radiusChanged();
    update();
}

void SoftTile::paint(QPainter* painter) {
    const QRectF box(QPointF(0, 0), size());
    if (box.isEmpty()) {
        return;
    }
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, topColor_.isValid() ? topColor_ : SoftGradientStops::top(tint_));
    gradient.setColorAt(1, SoftGradientStops::bottom(tint_));
    const qreal corner = std::min({radius_, box.width() / 2, box.height() / 2});
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(box, corner, corner);
}
