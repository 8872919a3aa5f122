#pragma once

#include <QColor>
#include <QImage>
#include <QStringView>

// Draws a named symbol (see SymbolCatalog) as a tinted image.
class SymbolRenderer {
public:
    // The symbol `name` in a transparent square of `side` points at `devicePixelRatio`, coloured with
    // `color`, or with the soft gradient of `color` from top to bottom. A name without an icon is
    // reported once in the log and draws the fallback symbol, never an empty image.
    static QImage render(QStringView name, qreal side, qreal devicePixelRatio, const QColor& color,
                         bool softGradient = false);
};
