#include "platform/linux/DisplayPlatform.h"

#include <QTest>

// Which Qt platform the program's windows use for the environment a desktop session gives.
class DisplayPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
};

void DisplayPlatformTest::choose_data() {
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("xcb");
    QTest::newRow("Wayland session with XWayland")
        << QByteArray() << QByteArray(":1") << QByteArray("wayland-0") << QByteArray("xcb");
    QTest::newRow("Wayland session without XWayland")
        << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray();
    QTest::newRow("the user's choice wins")
        << QByteArray("wayland") << QByteArray(":1") << QByteArray("wayland-0") << QByteArray();
    QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void DisplayPlatformTest::choose() {
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, chosen);
    QCOMPARE(DisplayPlatform::choose({qpaPlatform, display, waylandDisplay}), chosen);
}

QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "tst_displayplatform.moc"
