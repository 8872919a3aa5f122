#include "overlay/ui/EffectHostProcess.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <signal.h>

namespace {

EffectHostMessages::Show offscreen(const QString& fixture) {
    const Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    return EffectHostMessages::Show{
        CustomEffect::fromSource(QStringLiteral("test-effect"),
                                 Fixtures::text(QStringLiteral("effects/") + fixture)),
        CustomEffectState{false, now + 60.0, 120.0, QColor(255, 149, 0), 1.0},
        {},
        QSize(320, 180)};
}

bool running(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

} // namespace

// The tray program's end of the effects process, with the real process and with programs that are not it.
class EffectHostProcessTest : public QObject {
    Q_OBJECT
private slots:
    void processLingersThenEnds();
    void programThatNeverAnswersFailsTheStart();
    void processThatDoesNotTakeItsWindowsDownIsEnded();
    void missingProgramFailsAtOnce();
};

void EffectHostProcessTest::processLingersThenEnds() {
    EffectHostProcess host({}, 1500);
    QSignalSpy ready(&host, &EffectHostProcess::ready);
    QSignalSpy failed(&host, &EffectHostProcess::failed);
    host.show(offscreen(QStringLiteral("glow-2d.js")));
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 15000);
    const qint64 pid = host.processId();
    QVERIFY(running(pid));

    // Hidden and shown again within the linger: the same process runs the next effect. Its windows
    // are up until it says they are gone.
    QSignalSpy gone(&host, &EffectHostProcess::windowsGone);
    host.hide();
    QVERIFY(!host.isShowing());
    QVERIFY(host.hasWindowsUp());
    QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, EffectHostProcess::hiddenLimit);
    QVERIFY(!host.hasWindowsUp());
    QCOMPARE(host.processId(), pid);
    QTest::qWait(500);
    host.show(offscreen(QStringLiteral("glow-2d.js")));
    QCOMPARE(host.processId(), pid);
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 2, 15000);

    // Once it has lingered, the process ends by itself, and nothing is reported.
    host.hide();
    QTRY_VERIFY_WITH_TIMEOUT(host.processId() == 0, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!running(pid), 5000);
    QCOMPARE(failed.size(), 0);
}

void EffectHostProcessTest::programThatNeverAnswersFailsTheStart() {
    // cat echoes the show and never says ready.
    EffectHostProcess host(QStringLiteral("/bin/cat"));
    QSignalSpy failed(&host, &EffectHostProcess::failed);
    QElapsedTimer elapsed;
    elapsed.start();
    host.show(offscreen(QStringLiteral("glow-2d.js")));
    const qint64 pid = host.processId();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QCOMPARE(failed.constFirst().constFirst().toString(),
             QStringLiteral("The effect didn't start within 6 seconds."));
    const double seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;
    QVERIFY2(seconds > EffectHostProcess::startLimit && seconds < EffectHostProcess::startLimit + 1.0,
             qPrintable(QString::number(seconds)));
    // It is ended, so that windows it may have up go with it.
    QTRY_VERIFY_WITH_TIMEOUT(!running(pid), 5000);
    QVERIFY(!host.isShowing());
    QVERIFY(!host.hasWindowsUp());
    QTest::qWait(500);
    QCOMPARE(failed.size(), 1);
}

void EffectHostProcessTest::processThatDoesNotTakeItsWindowsDownIsEnded() {
    // cat echoes the hide too, but never says its windows are gone.
    EffectHostProcess host(QStringLiteral("/bin/cat"));
    QSignalSpy gone(&host, &EffectHostProcess::windowsGone);
    host.show(offscreen(QStringLiteral("glow-2d.js")));
    const qint64 pid = host.processId();
    QTRY_VERIFY_WITH_TIMEOUT(running(pid), 2000);
    host.hide();
    QVERIFY(host.hasWindowsUp());
    QTest::qWait(EffectHostProcess::hiddenLimit / 2);
    QCOMPARE(gone.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, EffectHostProcess::hiddenLimit);
    QVERIFY(!host.hasWindowsUp());
    QTRY_VERIFY_WITH_TIMEOUT(!running(pid), 5000);
}

void EffectHostProcessTest::missingProgramFailsAtOnce() {
    EffectHostProcess host(QStringLiteral("/nonexistent/wendrel-effect-host"));
    QSignalSpy failed(&host, &EffectHostProcess::failed);
    host.show(offscreen(QStringLiteral("glow-2d.js")));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 2000);
    QVERIFY2(failed.constFirst().constFirst().toString().startsWith(
                 QStringLiteral("The effects process could not be started: ")),
             qPrintable(failed.constFirst().constFirst().toString()));
    QVERIFY(!host.isShowing());
}

QTEST_MAIN(EffectHostProcessTest)
#include "tst_effecthostprocess.moc"
