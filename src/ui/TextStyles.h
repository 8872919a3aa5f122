#pragma once

#include <QFont>
#include <QString>

// The program's text styles in the desktop's sans-serif font. Sizes are points, and a point is a
// device-independent pixel, so fonts carry pixel sizes.
class TextStyles {
public:
    enum class Style {
        largeTitle,
        title,
        title2,
        title3,
        headline,
        body,
        callout,
        subheadline,
        footnote,
        caption,
        caption2,
    };

    static int points(Style style);
    static QFont font(Style style);
    // The desktop font at `points` with `weight`.
    static QFont systemFont(int points, QFont::Weight weight = QFont::Normal);
    // The desktop's sans-serif family.
    static QString systemFamily();

    // `font` with digits of one width, so that counting numbers do not jiggle. Qt 6.4 cannot switch
    // on a font's tabular figures, so this keeps the family when its digits already share one width
    // (most Linux sans fonts) and otherwise takes an installed sans whose digits do.
    static QFont withMonospacedDigits(const QFont& font);
    static bool hasMonospacedDigits(const QFont& font);
};
