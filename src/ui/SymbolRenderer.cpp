/*
 * Turns a symbol's name into a tinted square image: the name leads to a resource path, the path to
 * a parsed SVG, and the SVG's shape is then filled with the colour or gradient. Parsed icons and
 * the names already reported are kept in static tables without a lock, so all calls must come from
 * one thread.
 */
#include "ui/SymbolRenderer.h"

#include "ui/SoftGradientStops.h"
#include "ui/SymbolCatalog.h"

#include <QHash>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(symbolLog, "wendrel.ui.symbol")

// Parsed icons by resource path; symbols are drawn on the main thread only.
QSvgRenderer* iconRenderer(const QString& resourcePath) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.constFind(resourcePath);
    if (found != renderers.constEnd())
        return found->get();
    auto renderer = std::make_shared<QSvgRenderer>(resourcePath);
    if (!renderer->isValid())
        qCWarning(symbolLog) << "cannot read the icon" << resourcePath;
    // An unreadable icon is stored too, so its warning is logged once. The table keeps ownership
    // of the returned renderer and drops no entry.
    renderers.insert(resourcePath, renderer);
    return renderer.get();
}

QString resolvedPath(QStringView name) {
    if (const auto path = SymbolCatalog::resourcePath(name))
        return *path;
    static QSet<QString> reported;
    const QString text = name.toString();
    if (!reported.contains(text)) {
        reported.insert(text);
        qCWarning(symbolLog).noquote() << QStringLiteral("the symbol \"%1\" has no icon").arg(text);
    }
    return SymbolCatalog::resourcePath(SymbolCatalog::fallbackName()).value_or(QString());
}

} // namespace

QImage SymbolRenderer::render(QStringView name, qreal side, qreal devicePixelRatio, const QColor& color,
                              bool softGradient) {
    // Rounds up so that no part of a point is lost: 16.25 points at ratio 2 are 32.5, hence 33
    // pixels. The minimum of 1 keeps a zero side from giving a null image, which cannot be painted
    // on.
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QSvgRenderer* renderer = iconRenderer(resolvedPath(name));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF(0, 0, pixels, pixels));

    // The icons are drawn in one colour; their coverage becomes the tint's.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    if (softGradient) {
        QLinearGradient gradient(0, 0, 0, pixels);
        gradient.setColorAt(0, SoftGradientStops::top(color));
        gradient.setColorAt(1, SoftGradientStops::bottom(color));
        painter.fillRect(image.rect(), gradient);
    } else {
        painter.fillRect(image.rect(), color);
    }
    painter.end();

    // Set only after painting. With the ratio set earlier, the painter would count in points and
    // the rectangles above, given in pixels, would come out too large.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
