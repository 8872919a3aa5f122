#pragma once

#include <QColor>
#include <QStringView>
#include <optional>

// The desktop's named system colours, in sRGB. Alerts are orange (warning, wrap-up), red (critical)
// and yellow (the spinning beacon of a warning).
namespace SystemColors {

inline QColor orange() {
    return QColor::fromRgbF(1.0f, 0.584f, 0.0f);
}
inline QColor red() {
    return QColor::fromRgbF(1.0f, 0.231f, 0.188f);
}
inline QColor yellow() {
    return QColor::fromRgbF(1.0f, 0.8f, 0.0f);
}
inline QColor pink() {
    return QColor::fromRgbF(1.0f, 0.176f, 0.333f);
}
inline QColor green() {
    return QColor::fromRgbF(0.204f, 0.78f, 0.349f);
}
inline QColor blue() {
    return QColor::fromRgbF(0.0f, 0.478f, 1.0f);
}
inline QColor teal() {
    return QColor::fromRgbF(0.188f, 0.69f, 0.78f);
}
inline QColor indigo() {
    return QColor::fromRgbF(0.345f, 0.337f, 0.839f);
}
inline QColor brown() {
    return QColor::fromRgbF(0.635f, 0.518f, 0.369f);
}
inline QColor gray() {
    return QColor::fromRgbF(0.557f, 0.557f, 0.576f);
}
inline QColor white() {
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f);
}
inline QColor black() {
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f);
}

// The named colours under the names that views and settings use for them ("orange", "teal", ...).
struct NamedSystemColor {
    const char* name;
    QColor (*color)();
};
inline constexpr NamedSystemColor namedColors[] = {
    {"orange", orange}, {"red", red},   {"yellow", yellow}, {"pink", pink},   {"green", green},
    {"blue", blue},     {"teal", teal}, {"indigo", indigo}, {"brown", brown}, {"gray", gray},
};

inline std::optional<QColor> byName(QStringView name) {
    for (const NamedSystemColor& entry : namedColors) {
        if (name == QLatin1String(entry.name))
            return entry.color();
    }
    return std::nullopt;
}

} // namespace SystemColors
