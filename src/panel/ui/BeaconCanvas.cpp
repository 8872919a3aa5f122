#include "panel/ui/BeaconCanvas.h"

#include "tray/BeaconPainter.h"

#include <QPainter>
#include <algorithm>

BeaconCanvas::BeaconCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void BeaconCanvas::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    emit colorChanged();
    update();
}

void BeaconCanvas::setAngle(double angle) {
    if (angle == angle_) {
        return;
    }
    angle_ = angle;
    emit angleChanged();
    update();
}

QRectF BeaconCanvas::beaconRect(QSizeF size) {
    const QSizeF box = BeaconPainter::imageSize;
    const double scale = std::min(size.width() / box.width(), size.height() / box.height());
    const QSizeF drawn = box * scale;
    return QRectF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2, drawn.width(),
                  drawn.height());
}

void BeaconCanvas::paint(QPainter* painter) {
    const QRectF rect = beaconRect(size());
    if (rect.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    BeaconPainter::draw(*painter, rect, color_, angle_);
}
