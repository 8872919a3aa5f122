#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded tile in the soft gradient of one colour: `SoftTile { tint: Theme.orange; radius: 9 }`. Drawn
// with QPainter, so its corners are smooth under every scene graph: Qt Quick's software renderer draws a
// Rectangle's rounded gradient without antialiasing.
class SoftTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    // The colour at the top; unset, the tint a little lighter.
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor NOTIFY topColorChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit SoftTile(QQuickItem* parent = nullptr);

    QColor tint() const { return tint_; }
    void setTint(const QColor& tint);
    QColor topColor() const { return topColor_; }
    void setTopColor(const QColor& color);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

signals:
    void tintChanged();
    void topColorChanged();
    void radiusChanged();

private:
    QColor tint_ = Qt::gray;
    QColor topColor_;
    qreal radius_ = 0;
};
