// The effects draw their large shapes with pixel routines of their own where the painter paints raster
// pixels, and through QPainter everywhere else. Both ways must show the same picture.
#include "EffectCanvas.h"

#include <QPicture>
#include <QTest>

class EffectPixelRoutinesTest : public QObject {
    Q_OBJECT
private slots:
    void pixelRoutinesDrawWhatQPainterDraws_data();
    void pixelRoutinesDrawWhatQPainterDraws();
};

void EffectPixelRoutinesTest::pixelRoutinesDrawWhatQPainterDraws_data() {
    QTest::addColumn<AlertEffect>("effect");
    QTest::addColumn<bool>("critical");
    for (const AlertEffect effect : AlertEffects::concrete()) {
        for (const bool critical : {false, true}) {
            const QString name =
                AlertEffects::id(effect) + (critical ? QStringLiteral(" critical") : QString());
            QTest::newRow(qPrintable(name)) << effect << critical;
        }
    }
}

void EffectPixelRoutinesTest::pixelRoutinesDrawWhatQPainterDraws() {
    QFETCH(AlertEffect, effect);
    QFETCH(bool, critical);
    EffectCanvas canvas;
    canvas.size = QSize(480, 320);
    canvas.critical = critical;
    canvas.progress = critical ? 1.0 : 0.62;
    canvas.color = critical ? SystemColors::red() : SystemColors::orange();
    const QImage direct = canvas.draw(effect);

    // A picture records the drawing through QPainter's own operations; playing it back rasterises them
    // the way Qt does.
    QPicture picture;
    {
        QPainter painter(&picture);
        const EffectDrawing drawing{&painter,        QSizeF(canvas.size), canvas.t,        canvas.progress,
                                    canvas.critical, canvas.color,        canvas.intensity};
        drawing.draw(effect);
    }
    QImage played(canvas.size, QImage::Format_ARGB32_Premultiplied);
    played.fill(Qt::transparent);
    {
        QPainter painter(&played);
        picture.play(&painter);
    }

    // Antialiased edges may differ (Qt flattens curves into chords), and blurred or gradient areas that
    // Qt's way draws at a reduced resolution by a level or two; nothing else: the amount of colour agrees
    // within 2% and few pixels differ by more than a tenth.
    double directTotal = 0, playedTotal = 0;
    int differing = 0;
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb a = direct.pixel(x, y), b = played.pixel(x, y);
            directTotal += qAlpha(a);
            playedTotal += qAlpha(b);
            const int difference = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                             std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            differing += difference > 24 ? 1 : 0;
        }
    }
    const int pixels = direct.width() * direct.height();
    QVERIFY2(differing <= pixels / 500, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    QVERIFY2(std::abs(directTotal - playedTotal) <= 0.02 * playedTotal,
             qPrintable(QStringLiteral("%1 vs %2").arg(directTotal).arg(playedTotal)));
}

QTEST_MAIN(EffectPixelRoutinesTest)
#include "tst_effectpixelroutines.moc"
