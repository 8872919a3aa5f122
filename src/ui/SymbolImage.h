#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A named symbol drawn in one colour, sized in points; the QML type Symbol wraps it with the theme's
// label colour. It draws at the window's pixel density, so it stays sharp at every scale.
class SymbolImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Filled with the soft gradient of `color` instead of the flat colour.
    Q_PROPERTY(bool softGradient READ softGradient WRITE setSoftGradient NOTIFY softGradientChanged)
    // The symbol's size like a font's: the symbol's square is `boxPerPoint` times as wide.
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    // False when `name` has no icon (the fallback symbol shows).
    Q_PROPERTY(bool known READ isKnown NOTIFY nameChanged)
public:
    // The icons fill about four fifths of their square; this keeps a symbol of N points as tall as the
    // capitals of text of N points.
    static constexpr qreal boxPerPoint = 1.25;

    explicit SymbolImage(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool softGradient() const { return softGradient_; }
    void setSoftGradient(bool softGradient);
    qreal pointSize() const { return pointSize_; }
    void setPointSize(qreal pointSize);
    bool isKnown() const;

    void paint(QPainter* painter) override;

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

signals:
    void nameChanged();
    void colorChanged();
    void softGradientChanged();
    void pointSizeChanged();

private:
    void updateImplicitSize();

    QString name_;
    QColor color_ = Qt::black;
    bool softGradient_ = false;
    qreal pointSize_ = 13;

    // The last drawn image and what it was drawn for.
    QImage image_;
    qreal imageSide_ = 0;
    qreal imageRatio_ = 0;
    bool imageCurrent_ = false;
};
