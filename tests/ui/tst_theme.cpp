#include "common/Colors.h"
#include "ui/QmlEngineSetup.h"
#include "ui/TextStyles.h"
#include "ui/Theme.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

QPalette paletteWithWindow(const QColor& window) {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

const QColor darkWindow(45, 45, 45);
const QColor lightWindow(239, 239, 239);

bool isLight(const QColor& color) {
    return color.lightness() >= 128;
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void schemeFollowsThePaletteOrIsForced_data();
    void schemeFollowsThePaletteOrIsForced();
    void bindingsFollowAPaletteChangeLive();
    void namedColoursAreTheSystemColours_data();
    void namedColoursAreTheSystemColours();
    void textStylesInTheDesktopFont_data();
    void textStylesInTheDesktopFont();
    void monospacedDigitsShareOneWidth_data();
    void monospacedDigitsShareOneWidth();
};

void ThemeTest::init() {
    QGuiApplication::setPalette(paletteWithWindow(lightWindow));
}

void ThemeTest::cleanupTestCase() {
    QGuiApplication::setPalette(QPalette());
}

// Light text on dark backgrounds or the other way round, with emphasis fading level by level.
void ThemeTest::schemeFollowsThePaletteOrIsForced_data() {
    QTest::addColumn<QColor>("window");
    QTest::addColumn<Theme::Scheme>("scheme");
    QTest::addColumn<bool>("dark");

    QTest::newRow("light desktop") << lightWindow << Theme::Scheme::System << false;
    QTest::newRow("dark desktop") << darkWindow << Theme::Scheme::System << true;
    QTest::newRow("forced light on a dark desktop") << darkWindow << Theme::Scheme::Light << false;
    QTest::newRow("forced dark on a light desktop") << lightWindow << Theme::Scheme::Dark << true;
}

void ThemeTest::schemeFollowsThePaletteOrIsForced() {
    QFETCH(QColor, window);
    QFETCH(Theme::Scheme, scheme);
    QFETCH(bool, dark);

    QGuiApplication::setPalette(paletteWithWindow(window));
    Theme theme;
    theme.setScheme(scheme);

    QCOMPARE(theme.isDark(), dark);
    // Text contrasts with the backgrounds, and fades with each level of emphasis.
    for (const QColor& text : {theme.label(), theme.secondaryLabel(), theme.tertiaryLabel()})
        QCOMPARE(isLight(text), dark);
    QCOMPARE(isLight(theme.textBackground()), !dark);
    QCOMPARE(isLight(theme.windowBackground()), !dark);
    QVERIFY(theme.label().alphaF() > theme.secondaryLabel().alphaF());
    QVERIFY(theme.secondaryLabel().alphaF() > theme.tertiaryLabel().alphaF());
    QVERIFY(theme.tertiaryLabel().alphaF() > theme.quaternaryLabel().alphaF());
    QVERIFY(theme.fill().alphaF() > theme.secondaryFill().alphaF());
    QVERIFY(theme.secondaryFill().alphaF() > theme.tertiaryFill().alphaF());
    QVERIFY(theme.tertiaryFill().alphaF() > theme.quaternaryFill().alphaF());
    QCOMPARE(theme.palette(), SemanticPalette::forScheme(dark));
}

void ThemeTest::bindingsFollowAPaletteChangeLive() {
    QQmlEngine engine;
    setUpQmlEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Wendrel.Ui\n"
                      "QtObject { property bool dark: Theme.dark; property color label: Theme.label;"
                      " property color background: Theme.windowBackground }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto* theme = engine.singletonInstance<Theme*>(qmlTypeId("Wendrel.Ui", 1, 0, "Theme"));
    QVERIFY(theme);
    QSignalSpy darkChanged(theme, &Theme::darkChanged);
    QCOMPARE(object->property("dark").toBool(), false);

    QGuiApplication::setPalette(paletteWithWindow(darkWindow));
    QCOMPARE(darkChanged.count(), 1);
    QCOMPARE(object->property("dark").toBool(), true);
    QCOMPARE(object->property("label").value<QColor>(), SemanticPalette::dark().label);
    QCOMPARE(object->property("background").value<QColor>(), SemanticPalette::dark().windowBackground);

    // A palette change that keeps the scheme changes nothing.
    QGuiApplication::setPalette(paletteWithWindow(QColor(30, 30, 60)));
    QCOMPARE(darkChanged.count(), 1);

    // Forcing light holds against the dark desktop; going back to the desktop's scheme follows it again.
    theme->setScheme(Theme::Scheme::Light);
    QCOMPARE(object->property("label").value<QColor>(), SemanticPalette::light().label);
    theme->setScheme(Theme::Scheme::System);
    QCOMPARE(object->property("dark").toBool(), true);

    QGuiApplication::setPalette(paletteWithWindow(lightWindow));
    QCOMPARE(object->property("dark").toBool(), false);
    QCOMPARE(object->property("label").value<QColor>(), SemanticPalette::light().label);
}

// The values of the desktop's named colours, in sRGB.
void ThemeTest::namedColoursAreTheSystemColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    QTest::newRow("orange") << "orange" << QColor::fromRgbF(1.0f, 0.584f, 0.0f);
    QTest::newRow("red") << "red" << QColor::fromRgbF(1.0f, 0.231f, 0.188f);
    QTest::newRow("yellow") << "yellow" << QColor::fromRgbF(1.0f, 0.8f, 0.0f);
    QTest::newRow("pink") << "pink" << QColor::fromRgbF(1.0f, 0.176f, 0.333f);
    QTest::newRow("green") << "green" << QColor::fromRgbF(0.204f, 0.78f, 0.349f);
    QTest::newRow("blue") << "blue" << QColor::fromRgbF(0.0f, 0.478f, 1.0f);
    QTest::newRow("teal") << "teal" << QColor::fromRgbF(0.188f, 0.69f, 0.78f);
    QTest::newRow("indigo") << "indigo" << QColor::fromRgbF(0.345f, 0.337f, 0.839f);
    QTest::newRow("brown") << "brown" << QColor::fromRgbF(0.635f, 0.518f, 0.369f);
    QTest::newRow("gray") << "gray" << QColor::fromRgbF(0.557f, 0.557f, 0.576f);
}

void ThemeTest::namedColoursAreTheSystemColours() {
    QFETCH(QString, name);
    QFETCH(QColor, color);
    Theme theme;
    QCOMPARE(theme.property(name.toLatin1()).value<QColor>(), color);
    QCOMPARE(theme.named(name), color);
    QCOMPARE(SystemColors::byName(name), std::optional<QColor>(color));
    theme.setScheme(Theme::Scheme::Dark);
    QCOMPARE(theme.property(name.toLatin1()).value<QColor>(), color);
}

void ThemeTest::textStylesInTheDesktopFont_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("weight");
    const int regular = QFont::Normal;
    QTest::newRow("largeTitle") << "largeTitle" << 26 << regular;
    QTest::newRow("title") << "title" << 22 << regular;
    QTest::newRow("title2") << "title2" << 17 << regular;
    QTest::newRow("title3") << "title3" << 15 << regular;
    QTest::newRow("headline") << "headline" << 13 << int(QFont::DemiBold);
    QTest::newRow("body") << "body" << 13 << regular;
    QTest::newRow("callout") << "callout" << 12 << regular;
    QTest::newRow("subheadline") << "subheadline" << 11 << regular;
    QTest::newRow("footnote") << "footnote" << 10 << regular;
    QTest::newRow("caption") << "caption" << 10 << regular;
    QTest::newRow("caption2") << "caption2" << 10 << regular;
}

void ThemeTest::textStylesInTheDesktopFont() {
    QFETCH(QString, style);
    QFETCH(int, pixels);
    QFETCH(int, weight);
    Theme theme;
    const QFont font = theme.property(style.toLatin1()).value<QFont>();
    // Points are device-independent pixels, whatever the screen's dots per inch.
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(int(font.weight()), weight);
    QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

void ThemeTest::monospacedDigitsShareOneWidth_data() {
    QTest::addColumn<QFont>("font");
    QTest::newRow("body") << TextStyles::font(TextStyles::Style::body);
    QTest::newRow("headline") << TextStyles::font(TextStyles::Style::headline);
    QTest::newRow("large bold") << TextStyles::systemFont(22, QFont::Bold);
}

void ThemeTest::monospacedDigitsShareOneWidth() {
    QFETCH(QFont, font);
    Theme theme;
    const QFont digits = theme.monospacedDigits(font);
    QCOMPARE(digits.pixelSize(), font.pixelSize());
    QCOMPARE(digits.weight(), font.weight());
    const QFontMetricsF metrics(digits);
    const qreal one = metrics.horizontalAdvance(QStringLiteral("1111111111"));
    for (const QString& text :
         {QStringLiteral("0000000000"), QStringLiteral("4444444444"), QStringLiteral("8888888888")})
        QCOMPARE(metrics.horizontalAdvance(text), one);
    // A family whose digits already share one width is kept.
    if (TextStyles::hasMonospacedDigits(font))
        QCOMPARE(digits.family(), font.family());
}

QTEST_MAIN(ThemeTest)
#include "tst_theme.moc"
