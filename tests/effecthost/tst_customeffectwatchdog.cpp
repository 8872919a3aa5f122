#include "EffectRun.h"

#include <QRegularExpression>
#include <QTest>

// The watchdog of effect pages in the real web engine: scripts that never start, hang or draw too slowly,
// and views that were stopped.
class CustomEffectWatchdogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failsWhenSetupNeverFinishes();
    void failsWhenDrawNeverReturns();
    void failsWhenDataKeepsGrowing();
    void watchesForSlowFrames_data();
    void watchesForSlowFrames();
    void reportsNothingAfterStop();
};

// The web engine starts with the first page; timings below measure the watchdog, not that start.
void CustomEffectWatchdogTest::initTestCase() {
    EffectRun::warmUp();
}

void CustomEffectWatchdogTest::failsWhenSetupNeverFinishes() {
    EffectRun run(EffectRun::fixture(QStringLiteral("setup-waits.js")));
    QTRY_VERIFY_WITH_TIMEOUT(!run.failures().isEmpty(), 12000);
    QCOMPARE(run.failures(), QStringList{QStringLiteral("The effect didn't start within 6 seconds.")});
    QVERIFY2(run.failedAfter() > 6.0 && run.failedAfter() < 7.6,
             qPrintable(QString::number(run.failedAfter())));
    QVERIFY(!run.view().isReady());
}

void CustomEffectWatchdogTest::failsWhenDrawNeverReturns() {
    EffectRun run(EffectRun::fixture(QStringLiteral("endless-loop.js")));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    const double readyAt = run.secondsSinceCreation();
    QTRY_VERIFY_WITH_TIMEOUT(!run.failures().isEmpty(), 15000);
    QCOMPARE(run.failures(),
             QStringList{QStringLiteral("The effect stopped responding (probably an endless loop).")});
    const double silence =
        run.view().secondsSinceLastHeartbeat() - (run.secondsSinceCreation() - run.failedAfter());
    QVERIFY2(silence > 4.0 && silence < 5.6, qPrintable(QString::number(silence)));
    // The loop starts three seconds after ready; heartbeats kept the effect alive until then.
    const double afterReady = run.failedAfter() - readyAt;
    QVERIFY2(afterReady > 6.0 && afterReady < 9.5, qPrintable(QString::number(afterReady)));
}

void CustomEffectWatchdogTest::failsWhenDataKeepsGrowing() {
    EffectRun run(EffectRun::fixture(QStringLiteral("heap-growth.js")));
    QTRY_VERIFY_WITH_TIMEOUT(!run.failures().isEmpty(), 30000);
    QCOMPARE(run.failures(), QStringList{QStringLiteral(
                                 "The effect used more than 1024 MB of memory: its data keeps growing.")});
}

void CustomEffectWatchdogTest::watchesForSlowFrames_data() {
    QTest::addColumn<QString>("plan");
    QTest::addColumn<bool>("fails");
    QTest::newRow("46 slow frames") << "[46]" << true;
    QTest::newRow("45 slow frames") << "[45]" << false;
    QTest::newRow("45 slow, one fast, 45 slow") << "[45, 45]" << false;
}

void CustomEffectWatchdogTest::watchesForSlowFrames() {
    QFETCH(QString, plan);
    QFETCH(bool, fails);
    EffectRun run(
        EffectRun::fixture(QStringLiteral("slow-frames.js"), {{QStringLiteral("SLOW_PLAN"), plan}}));
    if (fails) {
        QTRY_VERIFY_WITH_TIMEOUT(!run.failures().isEmpty(), 20000);
        QCOMPARE(run.failures().size(), 1);
        static const QRegularExpression slow(
            QStringLiteral("^Too slow: each frame takes about (\\d+) ms\\. Draw less, or lower `scale`\\.$"));
        const auto match = slow.match(run.failures().constFirst());
        QVERIFY2(match.hasMatch(), qPrintable(run.failures().constFirst()));
        QVERIFY(match.captured(1).toInt() >= 41);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(run.evaluate(QStringLiteral("window.done === true")).toBool(), 20000);
        QVERIFY2(run.failures().isEmpty(), qPrintable(run.failures().join(QLatin1Char('\n'))));
        QVERIFY(run.view().isReady());
    }
}

void CustomEffectWatchdogTest::reportsNothingAfterStop() {
    EffectRun run(EffectRun::fixture(QStringLiteral("top-level-error-later.js")));
    run.view().stop();
    QVERIFY(run.view().webView() == nullptr);
    run.view().update(EffectRun::critical(1.0, Qt::red));
    QTest::qWait(CustomEffectView::startLimit * 1000 + 1500);
    QVERIFY(run.failures().isEmpty());
    QVERIFY(!run.view().hasFailed());
}

QTEST_MAIN(CustomEffectWatchdogTest)
#include "tst_customeffectwatchdog.moc"
