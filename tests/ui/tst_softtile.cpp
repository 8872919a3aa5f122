#include "ui/QuickScene.h"
#include "ui/SoftGradientStops.h"

#include <QTest>
#include <cmath>

namespace {

// The tile at (10, 10) on a white background.
QByteArray sceneWith(const QByteArray& tile) {
    return "import QtQuick\nimport Wendrel.Ui\n"
           "Rectangle {\n"
           "  color: \"white\"\n"
           "  " +
           tile +
           "\n"
           "}\n";
}

// How far a colour lies from white towards `tint`, 0 to 1, along its most changed channel.
double towards(const QColor& color, const QColor& tint) {
    double best = 0;
    for (const auto& [channel, full] : {std::pair{color.redF(), tint.redF()},
                                        {color.greenF(), tint.greenF()},
                                        {color.blueF(), tint.blueF()}}) {
        if (std::abs(1.0 - full) > 0.2) {
            best = std::max(best, (1.0 - channel) / (1.0 - full));
        }
    }
    return best;
}

} // namespace

// The tile's rounded gradient as Qt Quick's software renderer draws it, which the panel and the report use.
class SoftTileTest : public QObject {
    Q_OBJECT
private slots:
    void cornersAreSmoothAndTheTopIsLighter_data();
    void cornersAreSmoothAndTheTopIsLighter();
};

void SoftTileTest::cornersAreSmoothAndTheTopIsLighter_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QByteArray>("topColor"); // empty: the soft gradient's own
    QTest::newRow("meeting tile") << QSize(32, 32) << 9 << QByteArray();
    QTest::newRow("round badge") << QSize(30, 30) << 15 << QByteArray();
    QTest::newRow("bar segment") << QSize(12, 40) << 3 << QByteArray();
    QTest::newRow("onboarding tile, translucent at the top")
        << QSize(64, 64) << 16 << QByteArray("#d9005aff");
}

void SoftTileTest::cornersAreSmoothAndTheTopIsLighter() {
    QFETCH(QSize, size);
    QFETCH(int, radius);
    QFETCH(QByteArray, topColor);
    const QColor tint(0, 90, 255);
    QuickScene scene(sceneWith(
        QStringLiteral("SoftTile { x: 10; y: 10; width: %1; height: %2; radius: %3; "
                       "tint: \"%4\"; %5 }")
            .arg(size.width())
            .arg(size.height())
            .arg(radius)
            .arg(tint.name(), topColor.isEmpty()
                                  ? QString()
                                  : QStringLiteral("topColor: \"%1\"").arg(QString::fromLatin1(topColor)))
            .toLatin1()));
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.show());
    const QImage picture = scene.grab();

    // In the top left corner's square the colour goes from the background to the tile's colour of each row
    // in between steps along the curve: an edge drawn without antialiasing jumps from one to the other.
    const int middle = 10 + size.width() / 2;
    int between = 0;
    for (int y = 10; y < 10 + radius; ++y) {
        for (int x = 10; x < 10 + radius; ++x) {
            const double coverage = towards(picture.pixelColor(x, y), picture.pixelColor(middle, y));
            if (coverage > 0.15 && coverage < 0.85) {
                ++between;
            }
        }
    }
    QVERIFY2(between >= 1, "the corner's edge has no blended pixels");
    QVERIFY(towards(picture.pixelColor(10, 10), tint) < 0.1);

    // Lighter at the top, the tint itself at the bottom.
    const QColor top = picture.pixelColor(middle, 11);
    const QColor bottom = picture.pixelColor(middle, 10 + size.height() - 2);
    QVERIFY2(towards(top, tint) < towards(bottom, tint) - 0.08, qPrintable(top.name() + bottom.name()));
    QVERIFY(towards(bottom, tint) > 0.9);
    // A translucent top colour shows the white background through it.
    const QColor asked =
        topColor.isEmpty() ? SoftGradientStops::top(tint) : QColor(QString::fromLatin1(topColor));
    const QColor expectedTop =
        QColor::fromRgbF(1 - asked.alphaF() * (1 - asked.redF()), 1 - asked.alphaF() * (1 - asked.greenF()),
                         1 - asked.alphaF() * (1 - asked.blueF()));
    QVERIFY2(towards(top, expectedTop) > 0.9, qPrintable(top.name() + expectedTop.name()));
}

QTEST_MAIN(SoftTileTest)
#include "tst_softtile.moc"
