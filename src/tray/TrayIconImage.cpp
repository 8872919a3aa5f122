#include "tray/TrayIconImage.h"

#include "tray/BeaconPainter.h"
#include "ui/SemanticPalette.h"
#include "ui/SymbolRenderer.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

QFont countdownFont() {
    return TextStyles::withMonospacedDigits(TextStyles::systemFont(13, QFont::Medium));
}

} // namespace

QImage TrayIconImage::render(qreal devicePixelRatio) const {
    const qreal iconWidth = beaconColor ? BeaconPainter::imageSize.width() : idleWidth;
    const QColor textColor = SemanticPalette::forScheme(dark).label;
    const QFont font = countdownFont();
    const qreal textWidth =
        countdown.isEmpty() ? 0 : std::ceil(QFontMetricsF(font).horizontalAdvance(countdown));

    const QSize pixels(static_cast<int>(std::ceil((iconWidth + textWidth) * devicePixelRatio)),
                       static_cast<int>(std::ceil(height * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (beaconColor) {
        BeaconPainter::draw(painter, QRectF(QPointF(0, 0), BeaconPainter::imageSize), *beaconColor, angle);
    } else {
        const QImage symbol =
            SymbolRenderer::render(QString::fromLatin1(idleSymbol), idleWidth, devicePixelRatio, textColor);
        painter.drawImage(QRectF(0, 0, idleWidth, height), symbol);
    }
    if (!countdown.isEmpty()) {
        painter.setFont(font);
        painter.setPen(textColor);
        painter.drawText(QRectF(iconWidth, 0, textWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                         countdown);
    }
    return image;
}
