#include "EffectCanvas.h"

#include <QTest>
#include <cmath>
#include <numbers>

namespace {

QPointF polar(QPointF centre, double radius, double clockwiseRadians) {
    return centre + radius * QPointF(std::cos(clockwiseRadians), std::sin(clockwiseRadians));
}

// Opacity of `top` drawn over `bottom`.
double over(double top, double bottom) {
    return 1 - (1 - top) * (1 - bottom);
}

} // namespace

class FullScreenEffectsTest : public QObject {
    Q_OBJECT
private slots:
    void tintFillsTheScreenAtItsOpacity_data();
    void tintFillsTheScreenAtItsOpacity();
    void heartbeatBandsThrobWithTheBeat_data();
    void heartbeatBandsThrobWithTheBeat();
    void radarTrailFollowsTheBeam_data();
    void radarTrailFollowsTheBeam();
    void shockwaveRingsExpandAndFade();
    void radarTrailTakesTheColourOfEachFrame();
};

void FullScreenEffectsTest::tintFillsTheScreenAtItsOpacity_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("intensity");
    QTest::addColumn<double>("opacity");
    QTest::newRow("full strength") << false << 1.0 << 0.28;
    QTest::newRow("wrap-up at 0.55") << false << 0.55 << 0.154;
    QTest::newRow("critical looks the same") << true << 1.0 << 0.28;
}

void FullScreenEffectsTest::tintFillsTheScreenAtItsOpacity() {
    QFETCH(bool, critical);
    QFETCH(double, intensity);
    QFETCH(double, opacity);
    EffectCanvas canvas;
    canvas.critical = critical;
    canvas.intensity = intensity;
    const QImage image = canvas.draw(AlertEffect::tint);
    for (const QPoint point : {QPoint(0, 0), QPoint(200, 150), QPoint(399, 299)}) {
        QVERIFY(std::abs(image.pixelColor(point).alphaF() - opacity) <= 0.5 / 255 + 1e-6);
    }
    const QColor color = image.pixelColor(200, 150); // orange, give or take premultiplied rounding
    QCOMPARE(color.red(), 255);
    QVERIFY(std::abs(color.green() - 149) <= 6);
    QCOMPARE(color.blue(), 0);
}

void FullScreenEffectsTest::heartbeatBandsThrobWithTheBeat_data() {
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("bandDepth"); // 0.45 of the band thickness
    QTest::addColumn<double>("bandAlpha");
    QTest::addColumn<double>("middleAlpha");
    // Warning at half on a 400 × 300 canvas: base 0.475, period 1.2 s.
    // Between beats (b ≈ 0): edge 0.356, band 39 points; middle stop 0.125; no wash.
    QTest::newRow("between beats") << 0.6 << 17.55 << 0.125 << 0.0;
    // First beat (b ≈ 1): edge 0.641, band 60 points, middle stop 0.224, wash 0.0475.
    QTest::newRow("first beat") << 0.08 << 27.0 << over(0.2244, 0.0475) << 0.0475;
}

void FullScreenEffectsTest::heartbeatBandsThrobWithTheBeat() {
    QFETCH(double, phase);
    QFETCH(double, bandDepth);
    QFETCH(double, bandAlpha);
    QFETCH(double, middleAlpha);
    EffectCanvas canvas;
    canvas.t = 1.2 * (std::floor(800000000.0 / 1.2) + phase);
    const QImage image = canvas.draw(AlertEffect::heartbeat);
    QVERIFY2(std::abs(alphaAt(image, 200, bandDepth) - bandAlpha) < 0.01,
             qPrintable(QString::number(alphaAt(image, 200, bandDepth))));
    QVERIFY(std::abs(alphaAt(image, bandDepth, 150) - bandAlpha) < 0.01); // the left band alike
    QVERIFY(std::abs(alphaAt(image, 200, 150) - middleAlpha) < 0.005);
    QVERIFY(alphaAt(image, 200, 2) > 0.6); // the edge line
}

void FullScreenEffectsTest::radarTrailFollowsTheBeam_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("turnsPerSecond");
    QTest::addColumn<double>("trail");
    QTest::newRow("warning at half") << false << 0.675 << 0.295;
    QTest::newRow("critical") << true << 1.6 << 0.42;
}

void FullScreenEffectsTest::radarTrailFollowsTheBeam() {
    QFETCH(bool, critical);
    QFETCH(double, turnsPerSecond);
    QFETCH(double, trail);
    EffectCanvas canvas;
    canvas.critical = critical;
    // A quarter turn: the beam points straight down.
    canvas.t = (std::floor(800000000.0 * turnsPerSecond) + 0.25) / turnsPerSecond;
    const QImage image = canvas.draw(AlertEffect::radar);
    const QPointF centre(200, 150);
    const double beam = std::numbers::pi / 2;
    const double degree = std::numbers::pi / 180;
    QVERIFY(alphaAt(image, 200, 270) > std::min(2.2 * trail, 1.0) - 0.05); // on the beam
    // Behind the beam (counter-clockwise on screen) the trail fades from full over a quarter turn.
    const auto trailAt = [&](double degreesBehind) {
        const QPointF point = polar(centre, 120, beam - degreesBehind * degree);
        return alphaAt(image, point.x(), point.y());
    };
    QVERIFY(std::abs(trailAt(10) - trail * (0.75 + 0.25 - 10.0 / 360 - 0.75) / 0.245) < 0.01);
    QVERIFY(std::abs(trailAt(60) - trail * (1 - 60.0 / 360 - 0.75) / 0.245) < 0.01);
    QVERIFY(trailAt(100) < 0.004);
    QVERIFY(trailAt(200) < 0.004);
    QVERIFY(trailAt(-10) < 0.004); // ahead of the beam: nothing yet
}

void FullScreenEffectsTest::shockwaveRingsExpandAndFade() {
    // Warning at progress 0: a three-second period; at a whole period the rings sit at phases 0, 1/3
    // and 2/3 of the way from the centre to the corners (250 points on 400 × 300).
    EffectCanvas canvas;
    canvas.progress = 0;
    canvas.t = 3 * std::floor(800000000.0 / 3);
    const QImage image = canvas.draw(AlertEffect::ripples);
    const double wash = 0.06;
    QVERIFY(std::abs(alphaAt(image, 200, 150) - wash) < 0.004); // phase 0: radius 0 and no line
    QVERIFY(std::abs(alphaAt(image, 200 + 250.0 / 3, 150) - over(0.5 * 2 / 3, wash)) < 0.01);
    QVERIFY(std::abs(alphaAt(image, 200 + 500.0 / 3, 150) - over(0.5 / 3, wash)) < 0.01);
    QVERIFY(std::abs(alphaAt(image, 200 + 125, 150) - wash) < 0.004); // between the rings
    // The inner ring is (1 − 1/6)·14 ≈ 11.7 points wide, the outer one 9.3.
    QVERIFY(alphaAt(image, 200 + 250.0 / 3 + 5, 150) > 0.3);
    QVERIFY(alphaAt(image, 200 + 250.0 / 3 + 7, 150) < 0.1);
    QVERIFY(alphaAt(image, 200 + 500.0 / 3 + 4, 150) > 0.18);
    QVERIFY(alphaAt(image, 200 + 500.0 / 3 + 6, 150) < 0.1);
}

void FullScreenEffectsTest::radarTrailTakesTheColourOfEachFrame() {
    // The trail's colour table is kept between frames: frames of another colour or intensity, drawn
    // one after the other, must each show their own.
    EffectCanvas canvas;
    canvas.t = (std::floor(800000000.0 * 0.675) + 0.25) / 0.675; // the beam points straight down
    const QPointF probe = polar(QPointF(200, 150), 120, std::numbers::pi / 2 - 30 * std::numbers::pi / 180);
    struct Frame {
        QColor color;
        double intensity;
    };
    for (const Frame& frame : {Frame{SystemColors::orange(), 1.0}, Frame{SystemColors::red(), 1.0},
                               Frame{SystemColors::orange(), 0.55}, Frame{QColor(0, 0, 255), 1.0},
                               Frame{SystemColors::orange(), 1.0}}) {
        canvas.color = frame.color;
        canvas.intensity = frame.intensity;
        const QColor seen = canvas.draw(AlertEffect::radar).pixelColor(probe.toPoint());
        const double expected = 0.295 * frame.intensity * (1 - 30.0 / 360 - 0.75) / 0.245;
        QVERIFY2(std::abs(seen.alphaF() - expected) < 0.01, qPrintable(QString::number(seen.alphaF())));
        QVERIFY2(std::abs(seen.hueF() - frame.color.hueF()) < 0.03, qPrintable(seen.name()));
    }
}

QTEST_MAIN(FullScreenEffectsTest)
#include "tst_fullscreeneffects.moc"
