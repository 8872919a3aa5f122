/*
 * Shows one symbol by drawing it into a cached image and copying that image to the item. The
 * setters for name, colour and gradient mark the cache stale and ask for a repaint; paint() itself
 * notices a changed side or pixel ratio and renders again only when something differs.
 */
#include "ui/SymbolImage.h"

#include "ui/SymbolCatalog.h"
#include "ui/SymbolRenderer.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

SymbolImage::SymbolImage(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    updateImplicitSize();
}

void SymbolImage::setName(const QString& name) {
    if (name == name_)
        return;
    name_ = name;
    imageCurrent_ = false;
    update();
    emit nameChanged();
}

void SymbolImage::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    imageCurrent_ = false;
    update();
    emit colorChanged();
}

void SymbolImage::setSoftGradient(bool softGradient) {
    if (softGradient == softGradient_)
        return;
    softGradient_ = softGradient;
    imageCurrent_ = false;
    update();
    emit softGradientChanged();
}

void SymbolImage::setPointSize(qreal pointSize) {
    if (qFuzzyCompare(pointSize, pointSize_))
        return;
    pointSize_ = pointSize;
    // The cache is not marked stale, because the point size affects the drawing only through the
    // item's own size. The default of 13 points gives an implicit square of 13 × 1.25 = 16.25.
    updateImplicitSize();
    emit pointSizeChanged();
}

bool SymbolImage::isKnown() const {
    return SymbolCatalog::resourcePath(name_).has_value();
}

void SymbolImage::updateImplicitSize() {
    setImplicitSize(pointSize_ * boxPerPoint, pointSize_ * boxPerPoint);
}

void SymbolImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move leaves the drawing as it is, so only a new size asks for a repaint.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void SymbolImage::paint(QPainter* painter) {
    if (name_.isEmpty())
        return;
    const qreal side = std::min(width(), height());
    if (side <= 0)
        return;
    const qreal ratio = painter->device()->devicePixelRatioF();
    if (!imageCurrent_ || side != imageSide_ || ratio != imageRatio_) {
        image_ = SymbolRenderer::render(name_, side, ratio, color_, softGradient_);
        imageSide_ = side;
        imageRatio_ = ratio;
        imageCurrent_ = true;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Centres the square: an item of 40 × 20 has a side of 20, drawn from x = 10, y = 0.
    painter->drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), image_);
}
