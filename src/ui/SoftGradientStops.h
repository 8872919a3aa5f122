#pragma once

#include <QColor>

// The soft vertical gradient of one colour that tiles, badges and symbols are filled with: a little
// lighter at the top, the colour itself at the bottom.
namespace SoftGradientStops {

inline QColor top(const QColor& color) {
    const QColor rgb = color.toRgb();
    constexpr float towardsWhite = 0.2f;
    return QColor::fromRgbF(rgb.redF() + (1.0f - rgb.redF()) * towardsWhite,
                            rgb.greenF() + (1.0f - rgb.greenF()) * towardsWhite,
                            rgb.blueF() + (1.0f - rgb.blueF()) * towardsWhite, rgb.alphaF());
}

inline QColor bottom(const QColor& color) {
    return color.toRgb();
}

} // namespace SoftGradientStops
