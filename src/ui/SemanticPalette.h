#pragma once

#include <QColor>

// The colours that follow the desktop's light or dark scheme: text in four levels of emphasis, fills
// in four levels, separators and backgrounds.
struct SemanticPalette {
    QColor label;
    QColor secondaryLabel;
    QColor tertiaryLabel;
    QColor quaternaryLabel;
    QColor fill;
    QColor secondaryFill;
    QColor tertiaryFill;
    QColor quaternaryFill;
    QColor separator;
    QColor textBackground;
    // Behind a window's content, and behind views rendered on their own.
    QColor windowBackground;
    // The keyboard focus ring around controls.
    QColor focusRing;

    static SemanticPalette light();
    static SemanticPalette dark();
    static SemanticPalette forScheme(bool dark) { return dark ? SemanticPalette::dark() : light(); }

    bool operator==(const SemanticPalette&) const = default;
};
