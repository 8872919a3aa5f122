#include "tray/BeaconPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace {

// `from` moved `fraction` of the way towards `to`, every channel alike.
QColor blended(const QColor& from, const QColor& to, float fraction) {
    const auto mix = [fraction](float a, float b) { return a + (b - a) * fraction; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace

void BeaconPainter::draw(QPainter& painter, const QRectF& rect, const QColor& color,
                         std::optional<double> angleDegrees) {
    // The lamp is laid out with y growing upwards from the bottom of `rect`; Qt's y grows downwards.
    const auto y = [&rect](double up) { return rect.bottom() - up; };
    const double midX = rect.center().x();

    QColor base = color.toRgb();
    if (!base.isValid())
        base = color;
    const QColor black = QColor::fromRgbF(0, 0, 0);
    const QColor white = QColor::fromRgbF(1, 1, 1);
    const QColor dark = blended(base, black, 0.35f);
    const QColor light = blended(base, white, 0.45f);
    const QColor plinth = blended(base, black, 0.65f);

    // The dome: 11 wide, its sides rising from 5.5 to 10, then a half circle up to 15.5.
    const double domeLeft = midX - 5.5;
    const double domeRight = midX + 5.5;
    const double domeWidth = 11;
    const double domeMidY = 10.5;
    const double arcCentreY = 10;
    const double radius = domeWidth / 2;
    QPainterPath dome;
    dome.moveTo(domeLeft, y(5.5));
    dome.lineTo(domeLeft, y(arcCentreY));
    dome.arcTo(QRectF(midX - radius, y(arcCentreY) - radius, 2 * radius, 2 * radius), 180, -180);
    dome.lineTo(domeRight, y(5.5));
    dome.closeSubpath();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    double s = 0;
    double c = 0;
    if (angleDegrees) {
        const double radians = *angleDegrees * std::numbers::pi / 180;
        s = std::sin(radians);
        c = std::cos(radians);

        if (c > 0.2) {
            const QPointF centre(midX + 2 * s, y(domeMidY));
            QRadialGradient glow(centre, 10);
            glow.setColorAt(0, withOpacity(base, 0.55 * c));
            glow.setColorAt(1, withOpacity(base, 0));
            QPainterPath disc;
            disc.addEllipse(centre, 10, 10);
            painter.fillPath(disc, glow);
        }

        const double b = (std::abs(s) - 0.25) / 0.75;
        if (b > 0) {
            const double dir = s > 0 ? 1 : -1;
            const double x0 = midX + dir * (domeWidth / 2 - 1);
            const double yc = domeMidY + 0.5;
            const double length = 7.5 * b;
            QPainterPath beam;
            beam.moveTo(x0, y(yc - 1.5));
            beam.lineTo(x0 + dir * length, y(yc - 4.5));
            beam.quadTo(x0 + dir * (length + 2), y(yc), x0 + dir * length, y(yc + 4.5));
            beam.lineTo(x0, y(yc + 1.5));
            beam.closeSubpath();
            QLinearGradient fade(QPointF(x0, y(yc)), QPointF(x0 + dir * (length + 2), y(yc)));
            fade.setColorAt(0, withOpacity(base, b));
            fade.setColorAt(1, withOpacity(base, 0.15 * b));
            painter.fillPath(beam, fade);
        }
    }

    QPainterPath plinthPath;
    plinthPath.addRoundedRect(QRectF(midX - 7.5, y(5.5), 15, 3.5), 1.2, 1.2);
    painter.fillPath(plinthPath, plinth);

    QLinearGradient body(QPointF(domeLeft, 0), QPointF(domeRight, 0));
    body.setColorAt(0, dark);
    body.setColorAt(0.25, base);
    body.setColorAt(0.45, light);
    body.setColorAt(0.75, base);
    body.setColorAt(1, dark);
    painter.fillPath(dome, body);

    if (angleDegrees && c > 0) {
        const double cx = midX + s * domeWidth * 0.42;
        const double halfWidth = (c + 0.45) * (domeWidth * 0.22);
        QLinearGradient highlight(QPointF(cx - halfWidth, 0), QPointF(cx + halfWidth, 0));
        highlight.setColorAt(0, withOpacity(white, 0));
        highlight.setColorAt(0.5, withOpacity(white, 0.95 * c));
        highlight.setColorAt(1, withOpacity(white, 0));
        painter.fillPath(dome, highlight);
    }

    // A short glint on the upper left of the dome.
    const double rimRadius = domeWidth / 2 - 2;
    const QRectF rimCircle(midX - rimRadius, y(arcCentreY) - rimRadius, 2 * rimRadius, 2 * rimRadius);
    QPainterPath rim;
    rim.arcMoveTo(rimCircle, 0.62 * 180);
    rim.arcTo(rimCircle, 0.62 * 180, (0.85 - 0.62) * 180);
    QPen glint(withOpacity(white, 0.55), 1);
    glint.setCapStyle(Qt::RoundCap);
    painter.strokePath(rim, glint);

    painter.restore();
}

QImage BeaconPainter::image(const QColor& color, std::optional<double> angleDegrees, qreal devicePixelRatio) {
    const QSize pixels(static_cast<int>(std::ceil(imageSize.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(imageSize.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, QRectF(QPointF(0, 0), imageSize), color, angleDegrees);
    return image;
}
