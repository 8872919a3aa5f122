/*
 * Maps each text style to a size and weight in the desktop's general font, and finds a substitute
 * family when a font's digits differ in width. The substitute is looked up once per family and
 * kept in a static table for later calls.
 */
#include "ui/TextStyles.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>

int TextStyles::points(Style style) {
    switch (style) {
    case Style::largeTitle:
        return 26;
    case Style::title:
        return 22;
    case Style::title2:
        return 17;
    case Style::title3:
        return 15;
    case Style::headline:
    case Style::body:
        return 13;
    case Style::callout:
        return 12;
    case Style::subheadline:
        return 11;
    case Style::footnote:
    case Style::caption:
    case Style::caption2:
        return 10;
    }
    // Reached only by a value outside the enumeration, which gets the body size.
    return 13;
}

QFont TextStyles::font(Style style) {
    // Headline and body are both 13 points, so weight alone tells them apart.
    return systemFont(points(style), style == Style::headline ? QFont::DemiBold : QFont::Normal);
}

QFont TextStyles::systemFont(int points, QFont::Weight weight) {
    QFont font(systemFamily());
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

QString TextStyles::systemFamily() {
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

bool TextStyles::hasMonospacedDigits(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zero))
            return false;
    }
    return true;
}

QFont TextStyles::withMonospacedDigits(const QFont& font) {
    if (hasMonospacedDigits(font))
        return font;
    // The answer depends on the family only; fonts are used on the main thread.
    static QHash<QString, QString> familyFor;
    auto found = familyFor.constFind(font.family());
    if (found == familyFor.constEnd()) {
        // The desktop's fixed-width family is the last resort, kept when no candidate below
        // passes.
        QString chosen = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        for (const char* candidate : {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Ubuntu"}) {
            QFont probe(font);
            probe.setFamily(QString::fromLatin1(candidate));
            // Qt silently substitutes a family that is not installed. Comparing the family it
            // really chose with the one asked for stops the substitute's digits from being
            // measured under the candidate's name.
            if (QFontInfo(probe).family() == probe.family() && hasMonospacedDigits(probe)) {
                chosen = probe.family();
                break;
            }
        }
        found = familyFor.insert(font.family(), chosen);
    }
    // Copying the caller's font keeps its size, weight and other attributes; only the family
    // changes.
    QFont monospaced(font);
    monospaced.setFamily(*found);
    return monospaced;
}
