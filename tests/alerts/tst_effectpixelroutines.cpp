// The effects draw their large shapes with pixel routines of their own where the painter paints raster
// pixels, and through QPainter everywhere else. Both ways must show the same picture, on screens of
// every common device pixel ratio; and what the routines keep between frames must never show.
#include "EffectCanvas.h"
#include "ImageComparison.h"

#include <QPicture>
#include <QTest>

class EffectPixelRoutinesTest : public QObject {
    Q_OBJECT
private slots:
    void pixelRoutinesDrawWhatQPainterDraws_data();
    void pixelRoutinesDrawWhatQPainterDraws();
    void keptWorkNeverChangesAFrame();
};

void EffectPixelRoutinesTest::pixelRoutinesDrawWhatQPainterDraws_data() {
    QTest::addColumn<AlertEffect>("effect");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("devicePixelRatio");
    for (const AlertEffect effect : AlertEffects::concrete()) {
        for (const bool critical : {false, true}) {
            for (const double ratio : {1.0, 1.5, 2.0}) {
                const QString name =
                    QStringLiteral("%1%2 at %3x")
                        .arg(AlertEffects::id(effect), critical ? QStringLiteral(" critical") : QString())
                        .arg(ratio);
                QTest::newRow(qPrintable(name)) << effect << critical << ratio;
            }
        }
    }
}

void EffectPixelRoutinesTest::pixelRoutinesDrawWhatQPainterDraws() {
    QFETCH(AlertEffect, effect);
    QFETCH(bool, critical);
    QFETCH(double, devicePixelRatio);
    EffectCanvas canvas;
    canvas.size = QSize(480, 320);
    canvas.devicePixelRatio = devicePixelRatio;
    canvas.critical = critical;
    canvas.progress = critical ? 1.0 : 0.62;
    canvas.color = critical ? SystemColors::red() : SystemColors::orange();
    const QImage direct = canvas.draw(effect);

    // A picture records the drawing through QPainter's own operations; playing it back rasterises them
    // the way Qt does. A picture has no pixel ratio, so it is recorded scaled by the ratio (what is drawn
    // at the device's resolution, such as blurs and tiles, then is) and played back 1:1 on device pixels.
    QPicture picture;
    {
        QPainter painter(&picture);
        painter.scale(devicePixelRatio, devicePixelRatio);
        const EffectDrawing drawing{&painter,        QSizeF(canvas.size), canvas.t,        canvas.progress,
                                    canvas.critical, canvas.color,        canvas.intensity};
        drawing.draw(effect);
    }
    QImage played = canvas.blank();
    played.setDevicePixelRatio(1);
    {
        QPainter painter(&played);
        picture.play(&painter);
    }

    // Antialiased edges may differ (Qt flattens curves into chords), and blurred or gradient areas that
    // Qt's way draws at a reduced resolution by a level or two; nothing else: the amount of colour agrees
    // within 2% and few pixels differ by more than a tenth. Qt's chords stray further from a curve the
    // larger it is in device pixels, so at a higher ratio more of a ring's edge pixels pass that tenth
    // (the ring routine itself draws the same device pixels at any scale); the allowance grows with it.
    double directTotal = 0, playedTotal = 0;
    int differing = 0;
    for (int y = 0; y < direct.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(direct.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(played.constScanLine(y));
        for (int x = 0; x < direct.width(); ++x) {
            directTotal += qAlpha(a[x]);
            playedTotal += qAlpha(b[x]);
            const int difference =
                std::max({std::abs(qAlpha(a[x]) - qAlpha(b[x])), std::abs(qRed(a[x]) - qRed(b[x])),
                          std::abs(qGreen(a[x]) - qGreen(b[x])), std::abs(qBlue(a[x]) - qBlue(b[x]))});
            differing += difference > 24 ? 1 : 0;
        }
    }
    const int pixels = direct.width() * direct.height();
    QVERIFY(directTotal > 0);
    QVERIFY2(differing <= pixels / 500 * devicePixelRatio,
             qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    QVERIFY2(std::abs(directTotal - playedTotal) <= 0.02 * playedTotal,
             qPrintable(QStringLiteral("%1 vs %2").arg(directTotal).arg(playedTotal)));
}

void EffectPixelRoutinesTest::keptWorkNeverChangesAFrame() {
    // One view's caches carry every effect through changes of time, progress, size and pixel ratio (a
    // screen's view resized, moved to another screen); each frame must equal one drawn from scratch.
    RasterCaches caches;
    struct Frame {
        QSize size;
        double ratio;
        double t;
        double progress;
    };
    const Frame frames[] = {{QSize(480, 320), 1.0, 800000000.0, 0.3},
                            {QSize(480, 320), 1.0, 800000000.5, 0.35},
                            {QSize(480, 320), 2.0, 800000001.0, 0.4},
                            {QSize(500, 300), 1.5, 800000001.5, 0.45},
                            {QSize(480, 320), 1.0, 800000002.0, 0.5}};
    for (const AlertEffect effect : AlertEffects::concrete()) {
        for (const Frame& frame : frames) {
            EffectCanvas canvas;
            canvas.size = frame.size;
            canvas.devicePixelRatio = frame.ratio;
            canvas.t = frame.t;
            canvas.progress = frame.progress;
            const QImage kept = canvas.draw(effect, &caches);
            const QImage fresh = canvas.draw(effect);
            QVERIFY2(kept == fresh, qPrintable(QStringLiteral("%1 at %2x%3@%4: %5 levels apart")
                                                   .arg(AlertEffects::id(effect))
                                                   .arg(frame.size.width())
                                                   .arg(frame.size.height())
                                                   .arg(frame.ratio)
                                                   .arg(largestDifference(kept, fresh))));
        }
    }
    QVERIFY(!caches.isEmpty());
    caches.clear();
    QVERIFY(caches.isEmpty());
}

QTEST_MAIN(EffectPixelRoutinesTest)
#include "tst_effectpixelroutines.moc"
