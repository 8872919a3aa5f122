#include "ui/SemanticPalette.h"

#include "common/Colors.h"

namespace {

QColor withAlpha(QColor color, float alpha) {
    color.setAlphaF(alpha);
    return color;
}

QColor black(float alpha) {
    return QColor::fromRgbF(0, 0, 0, alpha);
}

QColor white(float alpha) {
    return QColor::fromRgbF(1, 1, 1, alpha);
}

QColor fillGray(int red, int green, int blue, float alpha) {
    QColor color(red, green, blue);
    color.setAlphaF(alpha);
    return color;
}

} // namespace

SemanticPalette SemanticPalette::light() {
    SemanticPalette palette;
    palette.label = black(0.85f);
    palette.secondaryLabel = black(0.5f);
    palette.tertiaryLabel = black(0.26f);
    palette.quaternaryLabel = black(0.1f);
    palette.fill = fillGray(120, 120, 128, 0.2f);
    palette.secondaryFill = fillGray(120, 120, 128, 0.16f);
    palette.tertiaryFill = fillGray(118, 118, 128, 0.12f);
    palette.quaternaryFill = fillGray(116, 116, 128, 0.08f);
    palette.separator = black(0.1f);
    palette.textBackground = QColor(255, 255, 255);
    palette.windowBackground = QColor(236, 236, 236);
    palette.focusRing = withAlpha(SystemColors::blue(), 0.5f);
    return palette;
}

SemanticPalette SemanticPalette::dark() {
    SemanticPalette palette;
    palette.label = white(0.85f);
    palette.secondaryLabel = white(0.55f);
    palette.tertiaryLabel = white(0.25f);
    palette.quaternaryLabel = white(0.1f);
    palette.fill = fillGray(120, 120, 128, 0.36f);
    palette.secondaryFill = fillGray(120, 120, 128, 0.32f);
    palette.tertiaryFill = fillGray(118, 118, 128, 0.24f);
    palette.quaternaryFill = fillGray(118, 118, 128, 0.18f);
    palette.separator = white(0.1f);
    palette.textBackground = QColor(30, 30, 30);
    palette.windowBackground = QColor(50, 50, 50);
    palette.focusRing = withAlpha(SystemColors::blue(), 0.5f);
    return palette;
}
