/*
 * Gives QML its colours and fonts and keeps them in step with the desktop. Palette events on the
 * application, and changes of the scheme, lead to applyScheme(), which replaces the semantic
 * colours and signals when darkness flips. Font events are passed on as fontsChanged(), upon which
 * bindings read the fonts again. The fonts and system colours are fetched at each call rather than
 * stored here.
 */
#include "ui/Theme.h"

#include "common/Colors.h"
#include "ui/SoftGradientStops.h"
#include "ui/TextStyles.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

Theme::Theme(QObject* parent)
    : QObject(parent) {
    // Palette and font changes are announced to the application object. Qt removes the filter by
    // itself when this object is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    applyScheme();
}

void Theme::setScheme(Scheme scheme) {
    if (scheme == scheme_)
        return;
    scheme_ = scheme;
    // Handlers of this signal still see the previous darkness and colours, since applyScheme()
    // runs after it; darkChanged() comes once both are up to date.
    emit schemeChanged();
    applyScheme();
}

bool Theme::systemIsDark() {
    // Lightness runs from 0 to 255, so a window colour of exactly 128 counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void Theme::applyScheme() {
    const bool dark = scheme_ == Scheme::System ? systemIsDark() : scheme_ == Scheme::Dark;
    // Assigned before the early return because dark_ starts as false: a light start changes
    // nothing there, yet the colours must be filled in. It also precedes darkChanged(), which
    // makes bindings read them.
    palette_ = SemanticPalette::forScheme(dark);
    if (dark == dark_)
        return;
    dark_ = dark;
    emit darkChanged();
}

bool Theme::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application sees the events of other objects as well, so those are passed
    // over. With a forced scheme, a palette change leaves the darkness as it was.
    if (watched == QCoreApplication::instance()) {
        if (event->type() == QEvent::ApplicationPaletteChange)
            applyScheme();
        else if (event->type() == QEvent::ApplicationFontChange)
            emit fontsChanged();
    }
    return QObject::eventFilter(watched, event);
}

QColor Theme::orange() const {
    return SystemColors::orange();
}

QColor Theme::red() const {
    return SystemColors::red();
}

QColor Theme::yellow() const {
    return SystemColors::yellow();
}

QColor Theme::pink() const {
    return SystemColors::pink();
}

QColor Theme::green() const {
    return SystemColors::green();
}

QColor Theme::blue() const {
    return SystemColors::blue();
}

QColor Theme::teal() const {
    return SystemColors::teal();
}

QColor Theme::indigo() const {
    return SystemColors::indigo();
}

QColor Theme::brown() const {
    return SystemColors::brown();
}

QColor Theme::gray() const {
    return SystemColors::gray();
}

QColor Theme::accent() const {
    return SystemColors::blue();
}

QFont Theme::largeTitle() const {
    return TextStyles::font(TextStyles::Style::largeTitle);
}

QFont Theme::title() const {
    return TextStyles::font(TextStyles::Style::title);
}

QFont Theme::title2() const {
    return TextStyles::font(TextStyles::Style::title2);
}

QFont Theme::title3() const {
    return TextStyles::font(TextStyles::Style::title3);
}

QFont Theme::headline() const {
    return TextStyles::font(TextStyles::Style::headline);
}

QFont Theme::body() const {
    return TextStyles::font(TextStyles::Style::body);
}

QFont Theme::callout() const {
    return TextStyles::font(TextStyles::Style::callout);
}

QFont Theme::subheadline() const {
    return TextStyles::font(TextStyles::Style::subheadline);
}

QFont Theme::footnote() const {
    return TextStyles::font(TextStyles::Style::footnote);
}

QFont Theme::caption() const {
    return TextStyles::font(TextStyles::Style::caption);
}

QFont Theme::caption2() const {
    return TextStyles::font(TextStyles::Style::caption2);
}

QFont Theme::font(int points, int weight) const {
    return TextStyles::systemFont(points, static_cast<QFont::Weight>(weight));
}

QFont Theme::monospacedDigits(const QFont& font) const {
    return TextStyles::withMonospacedDigits(font);
}

QColor Theme::named(const QString& name) const {
    return SystemColors::byName(name).value_or(QColor(Qt::transparent));
}

QColor Theme::softGradientTop(const QColor& color) const {
    return SoftGradientStops::top(color);
}

QColor Theme::softGradientBottom(const QColor& color) const {
    return SoftGradientStops::bottom(color);
}
