#include "HelperProcess.h"
#include "platform/linux/LinuxPresenceBackend.h"
#include "platform/linux/X11WindowList.h"
#include "presence/MeetingPresence.h"

#include <QLocalServer>
#include <QTest>

// The presence backend on a machine without an X server, a session bus or a sound server: it finds
// the meeting applications' processes and nothing else, and never blocks.
class TestPresenceFailures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void silentXServerCountsAsAbsent();
    void nothingButProcessesIsRead();
};

void TestPresenceFailures::initTestCase() {
    qunsetenv("DISPLAY");
    qunsetenv("AT_SPI_BUS_ADDRESS");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("PULSE_SERVER", "unix:/nonexistent/wendrel-test-pulse");
}

void TestPresenceFailures::nothingButProcessesIsRead() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wendrel-test-bus");
    HelperProcess zoom(QStringLiteral("/bin/sleep"), QStringLiteral("zoom"), {QStringLiteral("120")});
    HelperProcess webex(QStringLiteral("/bin/sleep"), QStringLiteral("webex"), {QStringLiteral("120")});
    LinuxPresenceBackend backend;

    const std::vector<RunningApp> apps =
        backend.runningApps({QStringLiteral("webex"), QStringLiteral("zoom")});
    QCOMPARE(apps.size(), std::size_t(2));
    QCOMPARE(apps[0].name, QStringLiteral("webex"));
    QVERIFY(apps[0].processIds.contains(webex.processId()));
    QVERIFY(apps[1].processIds.contains(zoom.processId()));

    QVERIFY(!backend.windowsReadable());
    QVERIFY(!backend.isTrusted());
    QVERIFY(!backend.isMicrophoneInUse());
    backend.requestAccess();
    QVERIFY(!backend.isTrusted());
    QVERIFY(backend.windows(apps[1]).empty());
    QVERIFY(!backend.menuBar(apps[1]));
    QVERIFY(backend.screenSizes().empty());
    QCOMPARE(MeetingPresence::snapshot(backend), MeetingPresence::Snapshot{});

    std::optional<QSet<QString>> ids;
    MeetingPresence::probeZoomMeetingIDs(backend, [&](QSet<QString> found) { ids = found; });
    QVERIFY(ids && ids->isEmpty());
}

void TestPresenceFailures::silentXServerCountsAsAbsent() {
    // A display whose socket (in the abstract namespace, where the X library looks first) takes
    // connections and never greets: every question gives up in time.
    QLocalServer silent;
    silent.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    int display = 4700;
    while (!silent.listen(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) && display < 4800) {
        ++display;
    }
    QVERIFY(silent.isListening());
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    // No session bus either: the D-Bus library must not be left to start one through that display.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    X11WindowList list(std::chrono::milliseconds(300));
    QVERIFY(!list.available());
    QVERIFY(!list.windows());
    QVERIFY(!list.rootSize());

    HelperProcess zoom(QStringLiteral("/bin/sleep"), QStringLiteral("zoom"), {QStringLiteral("120")});
    LinuxPresenceBackend backend;
    QCOMPARE(MeetingPresence::snapshot(backend), MeetingPresence::Snapshot{});
    QVERIFY(!backend.isTrusted());
    qunsetenv("DISPLAY");
}

QTEST_GUILESS_MAIN(TestPresenceFailures)
#include "tst_presencefailures.moc"
