#include "common/Colors.h"
#include "tray/BeaconPainter.h"

#include <QPainter>
#include <QTest>
#include <optional>

namespace {

// The pixel under a point given as the beacon's layout gives it: x from the left, y upwards from the
// bottom of the 28 × 20 box.
QColor pixelAt(const QImage& image, double x, double yUp) {
    const qreal ratio = image.devicePixelRatio();
    const int column = static_cast<int>(x * ratio);
    const int row = static_cast<int>((BeaconPainter::imageSize.height() - yUp) * ratio);
    return image.pixelColor(column, row);
}

QColor scaled(const QColor& color, double factor) {
    return QColor::fromRgbF(static_cast<float>(color.redF() * factor),
                            static_cast<float>(color.greenF() * factor),
                            static_cast<float>(color.blueF() * factor));
}

bool closeTo(const QColor& actual, const QColor& expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

QString describe(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

constexpr double midX = 14;

} // namespace

class BeaconPainterTest : public QObject {
    Q_OBJECT
private slots:
    void imageIsTwentyEightByTwentyPointsAtTheRatio_data();
    void imageIsTwentyEightByTwentyPointsAtTheRatio();
    void lightFollowsTheAngle_data();
    void lightFollowsTheAngle();
    void coloursAreBlendsOfTheBase_data();
    void coloursAreBlendsOfTheBase();
    void drawsIntoTheGivenRectangle();
};

void BeaconPainterTest::imageIsTwentyEightByTwentyPointsAtTheRatio_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("1x") << 1.0 << QSize(28, 20);
    QTest::newRow("2x") << 2.0 << QSize(56, 40);
    QTest::newRow("1.5x") << 1.5 << QSize(42, 30);
}

void BeaconPainterTest::imageIsTwentyEightByTwentyPointsAtTheRatio() {
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    const QImage image = BeaconPainter::image(SystemColors::red(), 0.0, ratio);
    QCOMPARE(image.size(), pixels);
    QCOMPARE(image.devicePixelRatio(), ratio);
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(pixelAt(image, 1, 1).alpha(), 0); // the corners stay transparent
}

// Probes at points of the layout: above the dome (only the glow reaches there), the dome's middle
// (the highlight), beside the dome on each side (the beam) and far beside it (beyond the glow).
void BeaconPainterTest::lightFollowsTheAngle_data() {
    QTest::addColumn<std::optional<double>>("angle");
    QTest::addColumn<bool>("glowAbove");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("beamRight");
    QTest::addColumn<bool>("beamLeft");

    QTest::newRow("0: facing, glow and highlight, no beam")
        << std::optional<double>(0) << true << true << false << false;
    QTest::newRow("90: beam to the right") << std::optional<double>(90) << false << false << true << false;
    QTest::newRow("270: beam to the left") << std::optional<double>(270) << false << false << false << true;
    QTest::newRow("180: facing away, dark") << std::optional<double>(180) << false << false << false << false;
    QTest::newRow("no angle: standing still") << std::optional<double>() << false << false << false << false;
}

void BeaconPainterTest::lightFollowsTheAngle() {
    QFETCH(std::optional<double>, angle);
    QFETCH(bool, glowAbove);
    QFETCH(bool, highlight);
    QFETCH(bool, beamRight);
    QFETCH(bool, beamLeft);

    const QImage image = BeaconPainter::image(SystemColors::yellow(), angle, 2);

    const QColor above = pixelAt(image, midX, 17.5);
    QCOMPARE(above.alpha() > 0, glowAbove);

    // The dome's middle is nearly white under the highlight; yellow has no blue of its own.
    const QColor middle = pixelAt(image, midX, 12);
    QCOMPARE(middle.alpha(), 255);
    QVERIFY2((middle.blue() > 200) == highlight, qPrintable(describe(middle)));

    const QColor right = pixelAt(image, midX + 9.5, 11);
    const QColor left = pixelAt(image, midX - 9.5, 11);
    QVERIFY2((right.alpha() > 64) == beamRight, qPrintable(describe(right)));
    QVERIFY2((left.alpha() > 64) == beamLeft, qPrintable(describe(left)));

    // Beyond the reach of the glow (10 points from the dome's centre) only a beam draws.
    QCOMPARE(pixelAt(image, midX + 11, 11).alpha() > 0, beamRight);
    QCOMPARE(pixelAt(image, midX - 11, 11).alpha() > 0, beamLeft);
}

void BeaconPainterTest::coloursAreBlendsOfTheBase_data() {
    QTest::addColumn<QColor>("base");
    QTest::newRow("red") << SystemColors::red();
    QTest::newRow("yellow") << SystemColors::yellow();
    QTest::newRow("orange") << SystemColors::orange();
}

void BeaconPainterTest::coloursAreBlendsOfTheBase() {
    QFETCH(QColor, base);
    const QImage image = BeaconPainter::image(base, std::nullopt, 8);

    // The plinth, 2 to 5.5 up: the base blended 65 % towards black.
    const QColor plinth = pixelAt(image, midX, 3.75);
    QVERIFY2(closeTo(plinth, scaled(base, 0.35)), qPrintable(describe(plinth)));

    // The dome's body runs dark, base, light, base, dark from left to right; light is the base blended
    // 45 % towards white, dark the base blended 35 % towards black.
    const auto bodyAt = [&](double fraction) { return pixelAt(image, midX - 5.5 + 11 * fraction, 7); };
    const QColor light = QColor::fromRgbF(static_cast<float>(base.redF() + (1 - base.redF()) * 0.45),
                                          static_cast<float>(base.greenF() + (1 - base.greenF()) * 0.45),
                                          static_cast<float>(base.blueF() + (1 - base.blueF()) * 0.45));
    QVERIFY2(closeTo(bodyAt(0.25), base, 4), qPrintable(describe(bodyAt(0.25))));
    QVERIFY2(closeTo(bodyAt(0.45), light, 4), qPrintable(describe(bodyAt(0.45))));
    QVERIFY2(closeTo(bodyAt(0.75), base, 4), qPrintable(describe(bodyAt(0.75))));
    // Just inside the dome's edge the body is all but dark.
    QVERIFY2(closeTo(bodyAt(0.01), scaled(base, 0.65), 6), qPrintable(describe(bodyAt(0.01))));

    // Under the plinth and above the dome nothing is drawn while the lamp stands still.
    QCOMPARE(pixelAt(image, midX, 1).alpha(), 0);
    QCOMPARE(pixelAt(image, midX, 16.5).alpha(), 0);
}

// The layout is anchored to the rectangle's bottom and horizontal middle, so a badge can draw it
// anywhere.
void BeaconPainterTest::drawsIntoTheGivenRectangle() {
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        BeaconPainter::draw(painter, QRectF(40, 30, 28, 20), SystemColors::red(), std::nullopt);
    }
    // The plinth 3.75 points above the bottom edge (50) at the middle (54).
    QVERIFY(closeTo(image.pixelColor(54, 46), scaled(SystemColors::red(), 0.35)));
    // Nothing outside the rectangle.
    for (const QPoint probe : {QPoint(20, 46), QPoint(90, 46), QPoint(54, 10), QPoint(54, 55)})
        QCOMPARE(image.pixelColor(probe).alpha(), 0);
}

QTEST_GUILESS_MAIN(BeaconPainterTest)
#include "tst_beaconpainter.moc"
