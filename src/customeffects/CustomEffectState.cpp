#include "customeffects/CustomEffectState.h"

#include <cmath>

namespace {

// The shortest text that reads back as the same double, whole numbers with ".0". A value that is not
// finite has no JSON form; it is written as null so that the page's state stays valid script.
QString decimal(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("null");
    }
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString milliseconds(Instant instant) {
    const double value = std::trunc(instant.secondsSince1970() * 1000.0);
    return std::isfinite(value) ? QString::number(static_cast<qint64>(value)) : QStringLiteral("null");
}

// A 0-to-1 component times 255, truncated. Computed on the colour's 16-bit components so that an 8-bit
// colour comes back exactly instead of one less through float rounding.
int component(quint16 value) {
    return static_cast<int>(static_cast<quint32>(value) * 255u / 65535u);
}

} // namespace

QString CustomEffectState::json() const {
    QColor rgb = color.toRgb();
    if (!rgb.isValid()) {
        rgb = color;
    }
    const QRgba64 components = rgb.rgba64();
    return QStringLiteral("{\"critical\":%1,\"target\":%2,\"lead\":%3,\"intensity\":%4,"
                          "\"color\":{\"r\":%5,\"g\":%6,\"b\":%7}}")
        .arg(critical ? QStringLiteral("true") : QStringLiteral("false"), milliseconds(target), decimal(lead),
             decimal(intensity))
        .arg(component(components.red()))
        .arg(component(components.green()))
        .arg(component(components.blue()));
}
