#include "common/Colors.h"
#include "ui/QuickScene.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two buttons on the window background: the one under test and another to hold focus elsewhere.
QByteArray sceneWith(const QByteArray& buttonProperties, const QByteArray& text = "Join") {
    return "import QtQuick\nimport Wendrel.Ui\n"
           "Rectangle {\n"
           "  color: Theme.windowBackground\n"
           "  GlassButton { objectName: \"button\"; x: 20; y: 40; text: \"" +
           text + "\"; " + buttonProperties +
           " }\n"
           "  GlassButton { objectName: \"other\"; x: 140; y: 40; text: \"Other\" }\n"
           "}\n";
}

// A point inside the button's fill, left of its label and below its sheen.
QPoint fillPoint(const QQuickItem* button) {
    return button->mapToScene(QPointF(6, button->height() * 0.7)).toPoint();
}

QString describe(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

class GlassButtonTest : public QObject {
    Q_OBJECT
private slots:
    void clickedByAMouseReleaseInside_data();
    void clickedByAMouseReleaseInside();
    void pressedByKeysOnlyWithFocus_data();
    void pressedByKeysOnlyWithFocus();
    void accessibleNameIsItsText();
    void onlyProminentButtonsTakeTheTint_data();
    void onlyProminentButtonsTakeTheTint();
    void hoverAndPressChangeTheFill_data();
    void hoverAndPressChangeTheFill();
    void focusRingShowsForKeyboardFocusOnly();
};

void GlassButtonTest::clickedByAMouseReleaseInside_data() {
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("clicks");
    QTest::newRow("plain") << QByteArray() << QByteArray("Join") << true << 1;
    QTest::newRow("prominent") << QByteArray("prominent: true; tint: Theme.orange") << QByteArray("Join")
                               << true << 1;
    QTest::newRow("symbol only") << QByteArray("symbol: \"play.fill\"") << QByteArray() << true << 1;
    QTest::newRow("released outside") << QByteArray() << QByteArray("Join") << false << 0;
    QTest::newRow("disabled") << QByteArray("enabled: false") << QByteArray("Join") << true << 0;
}

void GlassButtonTest::clickedByAMouseReleaseInside() {
    QFETCH(QByteArray, properties);
    QFETCH(QByteArray, text);
    QFETCH(bool, releaseInside);
    QFETCH(int, clicks);
    QuickScene scene(sceneWith(properties, text));
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.show());
    QQuickItem* button = scene.item(QStringLiteral("button"));
    QSignalSpy clicked(button, SIGNAL(clicked()));

    const QPoint inside = scene.centreOf(button);
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, inside);
    QTest::mouseMove(&scene.window(), releaseInside ? inside + QPoint(2, 0) : QPoint(5, 5));
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {},
                        releaseInside ? inside + QPoint(2, 0) : QPoint(5, 5));
    QCOMPARE(clicked.count(), clicks);
}

void GlassButtonTest::pressedByKeysOnlyWithFocus_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << Qt::Key_Return << "button" << 1;
    QTest::newRow("Enter") << Qt::Key_Enter << "button" << 1;
    QTest::newRow("Space") << Qt::Key_Space << "button" << 1;
    QTest::newRow("Return on another button") << Qt::Key_Return << "other" << 0;
    QTest::newRow("Space on another button") << Qt::Key_Space << "other" << 0;
    QTest::newRow("a letter") << Qt::Key_J << "button" << 0;
}

void GlassButtonTest::pressedByKeysOnlyWithFocus() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, focused);
    QFETCH(int, clicks);
    QuickScene scene(sceneWith(QByteArray()));
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.show());
    QQuickItem* button = scene.item(QStringLiteral("button"));
    QSignalSpy clicked(button, SIGNAL(clicked()));

    scene.item(focused)->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(scene.item(focused)->hasActiveFocus());
    QTest::keyClick(&scene.window(), key);
    QCOMPARE(clicked.count(), clicks);
}

void GlassButtonTest::accessibleNameIsItsText() {
    QuickScene scene(sceneWith(QByteArray()));
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.show());
    QQuickItem* button = scene.item(QStringLiteral("button"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Join"));
    button->setProperty("text", QStringLiteral("Join Zoom"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Join Zoom"));
}

void GlassButtonTest::onlyProminentButtonsTakeTheTint_data() {
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QColor>("expected"); // the fill's colour, or invalid for a neutral translucent fill

    QTest::newRow("prominent orange")
        << QByteArray("prominent: true; tint: Theme.orange") << "Light" << SystemColors::orange();
    QTest::newRow("prominent green, dark")
        << QByteArray("prominent: true; tint: Theme.green") << "Dark" << SystemColors::green();
    QTest::newRow("prominent without tint takes the accent")
        << QByteArray("prominent: true") << "Light" << SystemColors::blue();
    QTest::newRow("plain ignores the tint") << QByteArray("tint: Theme.orange") << "Light" << QColor();
    QTest::newRow("plain ignores the tint, dark") << QByteArray("tint: Theme.orange") << "Dark" << QColor();
}

void GlassButtonTest::onlyProminentButtonsTakeTheTint() {
    QFETCH(QByteArray, properties);
    QFETCH(QString, scheme);
    QFETCH(QColor, expected);
    QuickScene scene(
        sceneWith(properties + "; Component.onCompleted: Theme.scheme = Theme." + scheme.toLatin1()));
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.show());
    QQuickItem* button = scene.item(QStringLiteral("button"));
    const QColor fill = scene.grab().pixelColor(fillPoint(button));

    if (expected.isValid()) {
        // The tint, with at most the light sheen over it.
        QVERIFY2(std::abs(fill.hslHue() - expected.hslHue()) <= 6 && fill.hslSaturation() > 120,
                 qPrintable(describe(fill)));
    } else {
        QVERIFY2(fill.hslSaturation() < 40, qPrintable(describe(fill)));
        // A translucent fill that differs from the background behind it.
        const QColor background = scene.grab().pixelColor(scene.centreOf(button) + QPoint(0, 40));
        QVERIFY2(fill != background, qPrintable(describe(fill)));
    }
}

void GlassButtonTest::hoverAndPressChangeTheFill_data() {
    QTest::addColumn<QByteArray>("properties");
    QTest::newRow("plain") << QByteArray();
    QTest::newRow("plain, dark") << QByteArray("Component.onCompleted: Theme.scheme = Theme.Dark");
    QTest::newRow("prominent") << QByteArray("prominent: true; tint: Theme.indigo");
}

void GlassButtonTest::hoverAndPressChangeTheFill() {
    QFETCH(QByteArray, properties);
    QuickScene scene(sceneWith(properties));
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.show());
    QQuickItem* button = scene.item(QStringLiteral("button"));
    const QPoint probe = fillPoint(button);

    QTest::mouseMove(&scene.window(), QPoint(5, 5));
    const QColor idle = scene.grab().pixelColor(probe);
    QTest::mouseMove(&scene.window(), scene.centreOf(button));
    QTRY_VERIFY(button->property("hovered").toBool());
    const QColor hovered = scene.grab().pixelColor(probe);
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, scene.centreOf(button));
    const QColor pressed = scene.grab().pixelColor(probe);
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, scene.centreOf(button));
    const QColor released = scene.grab().pixelColor(probe);

    QVERIFY2(hovered != idle, qPrintable(describe(idle)));
    QVERIFY2(pressed != hovered && pressed != idle, qPrintable(describe(pressed)));
    QCOMPARE(released, hovered);
}

void GlassButtonTest::focusRingShowsForKeyboardFocusOnly() {
    QuickScene scene(sceneWith(QByteArray()));
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.show());
    QQuickItem* button = scene.item(QStringLiteral("button"));
    // Just outside the button's left edge, where the ring runs.
    const QPoint ring = button->mapToScene(QPointF(-1.5, button->height() / 2)).toPoint();
    const QColor background = scene.grab().pixelColor(ring);

    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centreOf(button));
    QVERIFY(button->hasActiveFocus());
    QCOMPARE(scene.grab().pixelColor(ring), background);

    scene.item(QStringLiteral("other"))->forceActiveFocus(Qt::TabFocusReason);
    button->forceActiveFocus(Qt::TabFocusReason);
    const QColor focused = scene.grab().pixelColor(ring);
    QVERIFY2(focused.blue() > focused.red() + 40, qPrintable(describe(focused)));
}

QTEST_MAIN(GlassButtonTest)
#include "tst_glassbutton.moc"
