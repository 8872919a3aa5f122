#include "EffectCanvas.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool lit(const QImage& image, double x, double y) {
    return alphaAt(image, x, y) > 0.9;
}

bool trackOnly(const QImage& image, double x, double y) {
    const double alpha = alphaAt(image, x, y);
    return alpha > 0.1 && alpha < 0.2;
}

int largestDifference(const QImage& a, const QImage& b, const QRect& area) {
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Standard normal distribution function.
double normal(double x) {
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

} // namespace

class BorderEffectsTest : public QObject {
    Q_OBJECT
private slots:
    void countdownBarGrowsClockwiseFromTheTopCentre_data();
    void countdownBarGrowsClockwiseFromTheTopCentre();
    void edgeGlowIsABlurredBandOfItsLineWidth_data();
    void edgeGlowIsABlurredBandOfItsLineWidth();
    void edgeGlowDrawsNothingPastItsReach_data();
    void edgeGlowDrawsNothingPastItsReach();
    void randomDrawsTheEdgeGlow();
    void hazardTapeRepeatsEveryStripePeriod_data();
    void hazardTapeRepeatsEveryStripePeriod();
    void hazardTapeScrollsRightOnTopAndLeftAtTheBottom();
    void hazardStripesAreSlantedBands34PointsWide();
    void policeLampsFlashInTheirHalfOfThePeriod_data();
    void policeLampsFlashInTheirHalfOfThePeriod();
    void policeLightBarIsHalfTheScreenUpTo640Points_data();
    void policeLightBarIsHalfTheScreenUpTo640Points();
    void marchingAntsMarchClockwise();
    void criticalMarchingAntsAddAnInnerRing();
};

void BorderEffectsTest::countdownBarGrowsClockwiseFromTheTopCentre_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("topRight"); // the stretch right after the start
    QTest::addColumn<bool>("rightSide");
    QTest::addColumn<bool>("bottomRight"); // before the bottom centre
    QTest::addColumn<bool>("bottomLeft");  // after the bottom centre
    QTest::addColumn<bool>("leftSide");
    QTest::addColumn<bool>("topLeft"); // the last stretch before closing the loop
    QTest::newRow("empty at 0") << 0.0 << false << false << false << false << false << false;
    QTest::newRow("half reaches the bottom centre") << 0.5 << true << true << true << false << false << false;
    QTest::newRow("closed loop at 1") << 1.0 << true << true << true << true << true << true;
}

void BorderEffectsTest::countdownBarGrowsClockwiseFromTheTopCentre() {
    QFETCH(double, progress);
    QFETCH(bool, topRight);
    QFETCH(bool, rightSide);
    QFETCH(bool, bottomRight);
    QFETCH(bool, bottomLeft);
    QFETCH(bool, leftSide);
    QFETCH(bool, topLeft);
    EffectCanvas canvas;
    canvas.progress = progress;
    const QImage image = canvas.draw(AlertEffect::countdownBorder);
    // The warning bar is 10 points wide, its middle 5 points inside the edge.
    const struct {
        bool expected;
        double x, y;
        const char* where;
    } probes[] = {{topRight, 240, 5, "top right"},         {rightSide, 395, 150, "right side"},
                  {bottomRight, 240, 295, "bottom right"}, {bottomLeft, 160, 295, "bottom left"},
                  {leftSide, 5, 150, "left side"},         {topLeft, 160, 5, "top left"}};
    for (const auto& probe : probes) {
        const bool onBar = lit(image, probe.x, probe.y);
        QVERIFY2(onBar == probe.expected, probe.where);
        if (!onBar) {
            QVERIFY2(trackOnly(image, probe.x, probe.y), probe.where); // the faint track is always there
        }
    }
}

void BorderEffectsTest::edgeGlowIsABlurredBandOfItsLineWidth_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("lineWidth");
    QTest::addColumn<double>("speed");
    QTest::newRow("warning at half: 19") << false << 19.0 << 1.2;
    QTest::newRow("critical: 26") << true << 26.0 << 2.5;
}

void BorderEffectsTest::edgeGlowIsABlurredBandOfItsLineWidth() {
    QFETCH(bool, critical);
    QFETCH(double, lineWidth);
    QFETCH(double, speed);
    EffectCanvas canvas;
    canvas.size = QSize(600, 400);
    canvas.critical = critical;
    canvas.color = critical ? SystemColors::red() : SystemColors::orange();
    // Turn the gradient so that the top centre (270 degrees clockwise) sits at location 0.1, between
    // two opaque colours.
    const double turns = std::floor(speed * 800000000.0 / (2 * std::numbers::pi));
    canvas.t = (1.3 * std::numbers::pi + 2 * std::numbers::pi * turns) / speed;
    const QImage image = canvas.draw(AlertEffect::edgeGlow);

    // The glow is a stroke W wide centred W/3 inside the edge, blurred with deviation 0.9·W, at 0.9.
    const double W = lineWidth;
    const double sigma = 0.9 * W;
    for (double depth : {10.0, 20.0, 35.0, 50.0, 70.0}) {
        const double expected =
            0.9 * (normal((5 * W / 6 - depth) / sigma) - normal((-W / 6 - depth) / sigma));
        const double actual = alphaAt(image, 300, depth);
        QVERIFY2(
            std::abs(actual - expected) < 0.04,
            qPrintable(QStringLiteral("depth %1: %2, expected %3").arg(depth).arg(actual).arg(expected)));
    }
    QVERIFY(alphaAt(image, 300, 200) < 0.01);
    QVERIFY(alphaAt(image, 300, 2) > 0.85); // the sharp line 2 points inside the edge
}

void BorderEffectsTest::edgeGlowDrawsNothingPastItsReach_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("devicePixelRatio");
    QTest::newRow("warning begins") << false << 0.0 << 1.0;
    QTest::newRow("warning at half") << false << 0.5 << 1.0;
    QTest::newRow("warning ends") << false << 1.0 << 1.0;
    QTest::newRow("critical") << true << 1.0 << 1.0;
    QTest::newRow("critical, two pixels a point") << true << 1.0 << 2.0;
}

// The overlay repaints only the band of the reach along the edges: anything the glow drew further in
// would stay on screen from frame to frame.
void BorderEffectsTest::edgeGlowDrawsNothingPastItsReach() {
    QFETCH(bool, critical);
    QFETCH(double, progress);
    QFETCH(double, devicePixelRatio);
    const double reach = EffectDrawing::edgeGlowReach();
    EffectCanvas canvas;
    canvas.size = QSize(640, 400);
    canvas.critical = critical;
    canvas.progress = progress;
    canvas.devicePixelRatio = devicePixelRatio;
    double deepest = 0;
    for (const double t : {800000000.0, 800000000.4, 800000001.3}) {
        canvas.t = t;
        const QImage image = canvas.draw(AlertEffect::edgeGlow);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(row[x]) == 0) {
                    continue;
                }
                const double depth =
                    std::min({x + 1.0, y + 1.0, image.width() - x * 1.0, image.height() - y * 1.0}) /
                    devicePixelRatio;
                deepest = std::max(deepest, depth);
            }
        }
    }
    QVERIFY2(deepest <= reach,
             qPrintable(QStringLiteral("drawn %1 points in, reach %2").arg(deepest).arg(reach)));
    // The reach is the glow's, not a margin that covers the screen.
    QVERIFY2(deepest > reach - (critical ? 40 : 70), qPrintable(QString::number(deepest)));
}

void BorderEffectsTest::randomDrawsTheEdgeGlow() {
    const EffectCanvas canvas;
    const QImage random = canvas.draw(AlertEffect::random);
    QCOMPARE(random, canvas.draw(AlertEffect::edgeGlow));
    QVERIFY(alphaAt(random, 200, 2) > 0.5);
}

void BorderEffectsTest::hazardTapeRepeatsEveryStripePeriod_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("speed");
    QTest::newRow("warning") << false << 45.0;
    QTest::newRow("critical") << true << 90.0;
}

void BorderEffectsTest::hazardTapeRepeatsEveryStripePeriod() {
    QFETCH(bool, critical);
    QFETCH(double, speed);
    EffectCanvas canvas;
    canvas.critical = critical;
    canvas.t = 800000000.25;
    const QImage first = canvas.draw(AlertEffect::hazardTape);
    canvas.t += 68 / speed;
    const QImage period = canvas.draw(AlertEffect::hazardTape);
    canvas.t += 0.3;
    const QImage between = canvas.draw(AlertEffect::hazardTape);
    QVERIFY(largestDifference(first, period, first.rect()) <= 1);
    QVERIFY(largestDifference(first, between, first.rect()) > 100);
    QVERIFY(std::abs(alphaAt(first, 200, 150) - 0.06) < 0.01); // the faint wash between the bands
}

void BorderEffectsTest::hazardTapeScrollsRightOnTopAndLeftAtTheBottom() {
    EffectCanvas canvas;
    canvas.t = 800000000.25;
    const QImage before = canvas.draw(AlertEffect::hazardTape);
    canvas.t += 3.0 / 45; // three points at 45 points per second
    const QImage after = canvas.draw(AlertEffect::hazardTape);
    for (int x = 10; x < 380; x += 7) {
        QVERIFY(std::abs(qRed(after.pixel(x + 3, 15)) - qRed(before.pixel(x, 15))) <= 2);
        QVERIFY(std::abs(qRed(after.pixel(x - 3, 285)) - qRed(before.pixel(x, 285))) <= 2);
    }
    QVERIFY(largestDifference(before, after, QRect(0, 0, 400, 30)) > 100);
}

void BorderEffectsTest::hazardStripesAreSlantedBands34PointsWide() {
    EffectCanvas canvas;
    canvas.t = 68.0 / 45 * std::floor(800000000.0 * 45 / 68); // offset 0
    const QImage image = canvas.draw(AlertEffect::hazardTape);
    // With offset 0 a stripe's lower edge starts at x = 38 + 68·k on the band's bottom; half way up
    // (y = 15) the stripe covers 53 to 87, and the black tape shows from 19 to 53.
    const auto stripe = [&](double x, double y) {
        return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
    };
    QVERIFY(stripe(70, 15).red() > 230 && stripe(70, 15).green() > 120);
    QVERIFY(stripe(36, 15).red() < 40);
    QVERIFY(stripe(70 + 68, 15).red() > 230);
    QVERIFY(stripe(85, 15).red() > 230); // lower down (y = 25: 43 to 77) the stripe sits further left
    QVERIFY(stripe(85, 25).red() < 40);
    QVERIFY(stripe(47, 25).red() > 230);
    // The bottom band runs the other way in time, but at offset 0 it has the same shape.
    QVERIFY(stripe(70, 285).red() > 230 && stripe(36, 285).red() < 40);
}

void BorderEffectsTest::policeLampsFlashInTheirHalfOfThePeriod_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("phase");
    QTest::addColumn<bool>("leftLit");
    QTest::addColumn<bool>("rightLit");
    QTest::newRow("first left flash") << true << 0.1 << true << false;
    QTest::newRow("between the flashes") << true << 0.15 << false << false;
    QTest::newRow("second left flash") << true << 0.25 << true << false;
    QTest::newRow("left half, dark") << true << 0.4 << false << false;
    QTest::newRow("second right flash") << true << 0.7 << false << true;
    QTest::newRow("warning, first right flash") << false << 0.55 << false << true;
    QTest::newRow("warning, first left flash") << false << 0.05 << true << false;
}

void BorderEffectsTest::policeLampsFlashInTheirHalfOfThePeriod() {
    QFETCH(bool, critical);
    QFETCH(double, phase);
    QFETCH(bool, leftLit);
    QFETCH(bool, rightLit);
    EffectCanvas canvas;
    canvas.size = QSize(1440, 300);
    canvas.critical = critical;
    canvas.progress = critical ? 1.0 : 0.5;
    const double period = critical ? 0.6 : 1.1 - 0.35 * 0.5;
    canvas.t = period * (std::floor(800000000.0 / period) + phase);
    const QImage image = canvas.draw(AlertEffect::policeLights);

    // 640-point bar from x 400; lamps 49 points wide with 4-point gaps; a lit lamp is white near its top.
    const double lampWidth = (640.0 - 52) / 12;
    for (int lamp = 0; lamp < 12; ++lamp) {
        const bool expected = lamp < 6 ? leftLit : rightLit;
        const double x = 404 + lamp * (lampWidth + 4) + lampWidth / 2;
        const QColor color = image.pixelColor(static_cast<int>(x), 11);
        QVERIFY2((color.greenF() > 0.9 && color.blueF() > 0.85) == expected,
                 qPrintable(QStringLiteral("lamp %1: %2").arg(lamp).arg(color.name(QColor::HexArgb))));
    }
    // The lit side also washes its half of the screen from the top.
    QCOMPARE(alphaAt(image, 0.3 * 1440, 60) > 0.05, leftLit);
    QCOMPARE(alphaAt(image, 0.7 * 1440, 60) > 0.05, rightLit);
}

void BorderEffectsTest::policeLightBarIsHalfTheScreenUpTo640Points_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("barLeft");
    QTest::newRow("narrow screen: half") << 1000 << 250.0;
    QTest::newRow("wide screen: 640") << 1920 << 640.0;
}

void BorderEffectsTest::policeLightBarIsHalfTheScreenUpTo640Points() {
    QFETCH(int, width);
    QFETCH(double, barLeft);
    EffectCanvas canvas;
    canvas.size = QSize(width, 300);
    canvas.critical = true;
    canvas.t = 0.6 * (std::floor(800000000.0 / 0.6) + 0.15); // both sides dark
    const QImage image = canvas.draw(AlertEffect::policeLights);
    QVERIFY(alphaAt(image, barLeft + 2, 17) > 0.65); // the black bar's margin
    QVERIFY(alphaAt(image, barLeft - 3, 17) < 0.01); // nothing left of it
    QVERIFY(alphaAt(image, width - barLeft + 1, 17) < 0.01);
    QVERIFY(alphaAt(image, width - barLeft - 2, 17) > 0.65);
}

void BorderEffectsTest::marchingAntsMarchClockwise() {
    // Warning at half: speed 100, line 7 wide, dashes 28 with gaps of 19.6: a period of 47.6 points,
    // starting at the top-left corner of the rectangle 3.5 points inside the edge.
    EffectCanvas canvas;
    canvas.t = 0.476 * std::floor(800000000.0 / 0.476); // the pattern's phase is zero here
    const QImage start = canvas.draw(AlertEffect::marchingAnts);
    canvas.t += 0.1; // ten points further along
    const QImage later = canvas.draw(AlertEffect::marchingAnts);

    const auto dash = [](const QImage& image, double x) {
        const QColor color = image.pixelColor(static_cast<int>(x), 3);
        return color.alphaF() > 0.9 && color.blueF() < 0.2; // orange, not the white underlay
    };
    const auto gap = [](const QImage& image, double x) {
        const QColor color = image.pixelColor(static_cast<int>(x), 3);
        return std::abs(color.alphaF() - 0.5) < 0.02 && color.blueF() > 0.95;
    };
    QVERIFY(dash(start, 8) && dash(start, 30));
    QVERIFY(gap(start, 34) && gap(start, 48));
    QVERIFY(dash(start, 55));
    QVERIFY(gap(later, 8)); // the dash moved right along the top edge
    QVERIFY(dash(later, 16) && dash(later, 39));
    QVERIFY(gap(later, 44));
}

void BorderEffectsTest::criticalMarchingAntsAddAnInnerRing() {
    EffectCanvas canvas;
    canvas.critical = true;
    canvas.color = SystemColors::red();
    const double turns = std::floor(8 * 800000000.0 / (2 * std::numbers::pi));
    canvas.t = (std::numbers::pi / 2 + 2 * std::numbers::pi * turns) / 8; // the pulse at its peak
    const QImage critical = canvas.draw(AlertEffect::marchingAnts);
    canvas.critical = false;
    const QImage warning = canvas.draw(AlertEffect::marchingAnts);
    // The inner ring runs 22 points inside the edge (2.2 × the line width 10), 5 points wide.
    double strongest = 0;
    for (int x = 30; x < 370; ++x) {
        strongest = std::max(strongest, alphaAt(critical, x, 22));
        QCOMPARE(alphaAt(warning, x, 22), 0.0);
    }
    QVERIFY2(std::abs(strongest - 0.6) < 0.03, qPrintable(QString::number(strongest)));
}

QTEST_MAIN(BorderEffectsTest)
#include "tst_bordereffects.moc"
