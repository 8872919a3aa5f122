#include "EffectCanvas.h"

#include <QTest>
#include <cmath>

namespace {

// The shapes an effect fills, recorded instead of rasterised.
std::vector<RecordingPaintDevice::Shape> filledShapes(const EffectCanvas& canvas, AlertEffect effect) {
    RecordingPaintDevice device(canvas.size);
    {
        QPainter painter(&device);
        const EffectDrawing drawing{&painter,        QSizeF(canvas.size), canvas.t,        canvas.progress,
                                    canvas.critical, canvas.color,        canvas.intensity};
        drawing.draw(effect);
    }
    std::vector<RecordingPaintDevice::Shape> filled;
    for (const auto& shape : device.shapes()) {
        if (shape.brush.style() != Qt::NoBrush) {
            filled.push_back(shape);
        }
    }
    return filled;
}

} // namespace

class FillingEffectsTest : public QObject {
    Q_OBJECT
private slots:
    void flamesHaveATongueEveryRowSpacing_data();
    void flamesHaveATongueEveryRowSpacing();
    void risingTideSurfaceRisesWithProgress_data();
    void risingTideSurfaceRisesWithProgress();
    void hourglassPileGrowsWithProgress_data();
    void hourglassPileGrowsWithProgress();
    void hourglassGrainsFallAboveTheFloor_data();
    void hourglassGrainsFallAboveTheFloor();
    void curtainsCloseInFromBothSides_data();
    void curtainsCloseInFromBothSides();
    void sunriseGlowRisesWithProgress_data();
    void sunriseGlowRisesWithProgress();
};

void FillingEffectsTest::flamesHaveATongueEveryRowSpacing_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("backTongues");
    QTest::addColumn<int>("frontTongues");
    QTest::newRow("1440 points") << 1440 << 22 << 33;
    QTest::newRow("1920 points") << 1920 << 29 << 43;
}

void FillingEffectsTest::flamesHaveATongueEveryRowSpacing() {
    QFETCH(int, width);
    QFETCH(int, backTongues);
    QFETCH(int, frontTongues);
    EffectCanvas canvas;
    canvas.size = QSize(width, 900);
    std::vector<double> back, front;
    for (const auto& shape : filledShapes(canvas, AlertEffect::flames)) {
        const QRectF box = shape.path.boundingRect();
        if (shape.path.elementCount() < 7 || std::abs(box.bottom() - 900) > 1e-9) {
            continue; // the backdrop rectangle
        }
        if (std::abs(box.width() - 105) < 0.5) {
            back.push_back(box.center().x());
        } else if (std::abs(box.width() - 55.2) < 0.5) {
            front.push_back(box.center().x());
        }
    }
    QCOMPARE(static_cast<int>(back.size()), backTongues);
    QCOMPARE(static_cast<int>(front.size()), frontTongues);
    for (std::size_t i = 0; i < back.size(); ++i) {
        QVERIFY(std::abs(back[i] - 70.0 * static_cast<double>(i)) < 1e-6);
    }
    for (std::size_t i = 0; i < front.size(); ++i) {
        QVERIFY(std::abs(front[i] - (46.0 * static_cast<double>(i) + 23)) < 1e-6);
    }
}

void FillingEffectsTest::risingTideSurfaceRisesWithProgress_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("surface"); // as a part of the height, from the top
    QTest::newRow("warning at 0") << false << 0.0 << 0.94;
    QTest::newRow("warning at 1") << false << 1.0 << 0.64;
    QTest::newRow("critical") << true << 1.0 << 0.532;
}

void FillingEffectsTest::risingTideSurfaceRisesWithProgress() {
    QFETCH(bool, critical);
    QFETCH(double, progress);
    QFETCH(double, surface);
    EffectCanvas canvas;
    canvas.size = QSize(400, 1000);
    canvas.critical = critical;
    canvas.progress = progress;
    canvas.t = 0; // both of the back wave's sines vanish at the left edge
    const QImage image = canvas.draw(AlertEffect::risingTide);
    const double level = 1000 * surface;
    QVERIFY(alphaAt(image, 0, level - 2) < 0.01);
    QVERIFY(alphaAt(image, 0, level + 2) > 0.25);
    QVERIFY(alphaAt(image, 0, 999) > 0.75); // both waves over each other at the bottom
}

void FillingEffectsTest::hourglassPileGrowsWithProgress_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("pile");
    QTest::newRow("warning at 0") << false << 0.0 << 18.0;
    QTest::newRow("warning at 1") << false << 1.0 << 108.0;
    QTest::newRow("critical") << true << 1.0 << 126.0;
}

void FillingEffectsTest::hourglassPileGrowsWithProgress() {
    QFETCH(bool, critical);
    QFETCH(double, progress);
    QFETCH(double, pile);
    EffectCanvas canvas;
    canvas.critical = critical;
    canvas.progress = progress;
    const QImage image = canvas.draw(AlertEffect::hourglass);
    // At the left edge the dune's ripple is zero, so the pile stands at three quarters of its height.
    const double top = 300 - 0.75 * pile;
    QVERIFY(alphaAt(image, 0, top + 2) > 0.5);
    QVERIFY(alphaAt(image, 0, top - 2) < 0.01);
    // Its highest crest reaches the full height but never more.
    double highest = 300;
    for (int x = 0; x < 400; ++x) {
        for (int y = 299; y > 0 && alphaAt(image, x, y) > 0.5; --y) {
            highest = std::min(highest, static_cast<double>(y));
        }
    }
    QVERIFY(highest >= 300 - pile - 1);
}

void FillingEffectsTest::hourglassGrainsFallAboveTheFloor_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<int>("grains");
    QTest::newRow("warning") << false << 220;
    QTest::newRow("critical") << true << 420;
}

void FillingEffectsTest::hourglassGrainsFallAboveTheFloor() {
    QFETCH(bool, critical);
    QFETCH(int, grains);
    EffectCanvas canvas;
    canvas.critical = critical;
    const double floor = 300 - (18 + 90 * 0.5 * (critical ? 1.2 : 1.0));
    int counted = 0;
    for (const auto& shape : filledShapes(canvas, AlertEffect::hourglass)) {
        const QRectF box = shape.path.boundingRect();
        if (box.width() > 3.01) {
            continue; // the pile
        }
        ++counted;
        QVERIFY(box.width() >= 1.2 - 1e-9);
        QVERIFY(box.top() >= 0 && box.top() < floor);
        QVERIFY(box.left() >= 0 && box.left() < 400);
    }
    QCOMPARE(counted, grains);
}

void FillingEffectsTest::curtainsCloseInFromBothSides_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("hem"); // where the hem crosses y = 30 at t = 0
    // Reach 60 (warning at half on 400 points), 81 critical; between the hem points at y 20 and 40.
    QTest::newRow("warning") << false
                             << 60 + (10 * (std::sin(20.0 / 90) + std::sin(40.0 / 90)) + 18 * 60.0 / 300) / 2;
    QTest::newRow("critical") << true
                              << 81 +
                                     (10 * (std::sin(20.0 / 90) + std::sin(40.0 / 90)) + 18 * 60.0 / 300) / 2;
}

void FillingEffectsTest::curtainsCloseInFromBothSides() {
    QFETCH(bool, critical);
    QFETCH(double, hem);
    EffectCanvas canvas;
    canvas.critical = critical;
    canvas.t = 0;
    const QImage image = canvas.draw(AlertEffect::curtains);
    QVERIFY(alphaAt(image, hem - 2, 30) > 0.3);
    QVERIFY(alphaAt(image, hem + 2, 30) < 0.01);
    QVERIFY(alphaAt(image, 400 - hem + 2, 30) > 0.3); // the right curtain mirrors the left
    QVERIFY(alphaAt(image, 400 - hem - 2, 30) < 0.01);
    // Folds: strong at the edge, weak a sixth of the gradient further in.
    const double reach = critical ? 81 : 60;
    const double foldWidth = (20 + reach) / 6;
    QVERIFY(std::abs(alphaAt(image, 0, 100) - 0.62) < 0.02);
    QVERIFY(std::abs(alphaAt(image, foldWidth, 100) - 0.38) < 0.03);
    QVERIFY(std::abs(alphaAt(image, 200, 7) - 0.7) < 0.01); // the valance
}

void FillingEffectsTest::sunriseGlowRisesWithProgress_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("radius");
    QTest::newRow("warning at 0") << false << 0.0 << 75.0;
    QTest::newRow("warning at half") << false << 0.5 << 142.5;
    QTest::newRow("critical") << true << 1.0 << 262.5;
}

void FillingEffectsTest::sunriseGlowRisesWithProgress() {
    QFETCH(bool, critical);
    QFETCH(double, progress);
    QFETCH(double, radius);
    EffectCanvas canvas;
    canvas.critical = critical;
    canvas.progress = progress;
    canvas.t = 0; // the glow's swing is at its middle
    const QImage image = canvas.draw(AlertEffect::sunrise);
    // The sun is centred 0.2·R below the bottom edge, so its top is 0.8·R above it.
    const double top = 300 - 0.8 * radius;
    QVERIFY(alphaAt(image, 200, top - 3) < 0.01);
    QVERIFY(alphaAt(image, 200, top + 10) > 0.005);
    QVERIFY(alphaAt(image, 200, 299) > alphaAt(image, 200, (top + 300) / 2));
}

QTEST_MAIN(FillingEffectsTest)
#include "tst_fillingeffects.moc"
