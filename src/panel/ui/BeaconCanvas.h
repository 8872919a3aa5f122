#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The tray icon's beacon in a colour, turned by an angle, drawn to fit the item: the beacon's 28 × 20
// point box scaled uniformly to the item and centred in it.
class BeaconCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Degrees; 0 faces the viewer.
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY angleChanged)
public:
    explicit BeaconCanvas(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double angle() const { return angle_; }
    void setAngle(double angle);

    // Where the beacon's box lies in an item of `size`.
    static QRectF beaconRect(QSizeF size);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void angleChanged();

private:
    QColor color_ = Qt::yellow;
    double angle_ = 0;
};
