#include "EffectRun.h"

#include <QTest>

// Effects that draw with WebGL: mode "webgl2" and three.js in mode "three".
class CustomEffectWebGLTest : public QObject {
    Q_OBJECT
private slots:
    void runsWebGLEffects_data();
    void runsWebGLEffects();
};

void CustomEffectWebGLTest::runsWebGLEffects_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("webgl2") << "triangle-webgl2.js";
    QTest::newRow("three") << "spinning-cube-three.js";
}

void CustomEffectWebGLTest::runsWebGLEffects() {
    QFETCH(QString, fixture);
    EffectRun run(EffectRun::fixture(fixture));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady() || !run.failures().isEmpty(), 15000);
    QVERIFY2(run.failures().isEmpty(), qPrintable(run.failures().join(QLatin1Char('\n'))));
    QTRY_VERIFY_WITH_TIMEOUT(run.evaluate(QStringLiteral("window.drawn")).toInt() > 10, 10000);
    QVERIFY(run.failures().isEmpty());
}

QTEST_MAIN(CustomEffectWebGLTest)
#include "tst_customeffectwebgl.moc"
