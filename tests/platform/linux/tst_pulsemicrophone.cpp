#include "platform/linux/PulseMicrophone.h"

#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs against the private PulseAudio server with a null sink that the test runner starts around it.
class TestPulseMicrophone : public QObject {
    Q_OBJECT

private slots:
    void recordingStreamMakesTheMicrophoneBusy();
    void missingServerMeansNotInUse();
    void silentServerMeansNotInUse();
};

void TestPulseMicrophone::recordingStreamMakesTheMicrophoneBusy() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("PULSE_SERVER"), "run through tests/support/with-pulse");
    QVERIFY(!PulseMicrophone::isInUse());

    QProcess recorder;
    recorder.setStandardOutputFile(QProcess::nullDevice());
    recorder.start(QStringLiteral("parec"), {QStringLiteral("--device=@DEFAULT_SOURCE@")});
    QVERIFY(recorder.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(PulseMicrophone::isInUse(), 10000);

    recorder.terminate();
    QVERIFY(recorder.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!PulseMicrophone::isInUse(), 10000);
}

void TestPulseMicrophone::missingServerMeansNotInUse() {
    QTemporaryDir directory;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + directory.filePath(QStringLiteral("nothing-here")).toUtf8());
    const bool inUse = PulseMicrophone::isInUse();
    qputenv("PULSE_SERVER", previous);
    QVERIFY(!inUse);
}

void TestPulseMicrophone::silentServerMeansNotInUse() {
    // A socket that accepts connections but never answers: the query gives up after its timeout.
    QTemporaryDir directory;
    QLocalServer silent;
    QVERIFY(silent.listen(directory.filePath(QStringLiteral("silent"))));
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + silent.fullServerName().toUtf8());
    const bool inUse = PulseMicrophone::isInUse(std::chrono::milliseconds(300));
    qputenv("PULSE_SERVER", previous);
    QVERIFY(!inUse);
}

QTEST_GUILESS_MAIN(TestPulseMicrophone)
#include "tst_pulsemicrophone.moc"
