#include "EffectRun.h"
#include "customeffects/EffectExamples.h"

#include <QTest>

// Effects that draw with WebGL (mode "webgl2" and three.js in mode "three"), and the example effects
// installed on first launch.
class CustomEffectWebGLTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void runsEffects_data();
    void runsEffects();
};

void CustomEffectWebGLTest::runsEffects_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("critical");
    QTest::newRow("webgl2") << EffectRun::fixture(QStringLiteral("triangle-webgl2.js")) << false;
    QTest::newRow("three") << EffectRun::fixture(QStringLiteral("spinning-cube-three.js")) << false;
    QTest::newRow("example hazard tape, warning") << EffectExamples::hazardTape() << false;
    QTest::newRow("example hazard tape, critical") << EffectExamples::hazardTape() << true;
    QTest::newRow("example 3D siren, warning") << EffectExamples::siren3D() << false;
    QTest::newRow("example 3D siren, critical") << EffectExamples::siren3D() << true;
}

void CustomEffectWebGLTest::runsEffects() {
    QFETCH(QString, source);
    QFETCH(bool, critical);
    EffectRun run(source,
                  critical ? EffectRun::critical(1.0, QColor(255, 59, 48)) : EffectRun::warning(60.0));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady() || !run.failures().isEmpty(), 15000);
    QVERIFY2(run.failures().isEmpty(), qPrintable(run.failures().join(QLatin1Char('\n'))));
    // Frames are drawn, and none of them throws.
    QTRY_VERIFY_WITH_TIMEOUT(run.evaluate(QStringLiteral("window.__wendrelFrames")).toInt() > 10, 10000);
    QTest::qWait(500);
    QVERIFY2(run.failures().isEmpty(), qPrintable(run.failures().join(QLatin1Char('\n'))));
}

// Timings count from a running engine, not from its start.
void CustomEffectWebGLTest::initTestCase() {
    EffectRun::warmUp();
}

QTEST_MAIN(CustomEffectWebGLTest)
#include "tst_customeffectwebgl.moc"
