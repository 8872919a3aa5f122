#include "../../presence/SnapshotText.h"
#include "HelperProcess.h"
#include "fakes/RecordingSystemServices.h"
#include "platform/linux/LinuxPresenceBackend.h"
#include "presence/JoinDetector.h"
#include "presence/MeetingPresence.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTemporaryDir>
#include <QTest>

// Runs on a private session bus (dbus-run-session); the test starts and stops the accessibility bus
// itself. No X server: windows come from the accessibility trees alone.
class TestAtspiPresence : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void withoutAccessibilityBusNothingIsRead();
    void meetingTopicMenuBarAndPopoverAreRead();
    void joinDetectorMatchesTheMeetingIDFromThePopover();
    void stoppedAccessibilityBusReadsNothingAgain();
    void cleanupTestCase();

private:
    bool startAccessibilityBus();
    RunningApp zoomApp(LinuxPresenceBackend& backend);

    QTemporaryDir runtimeDirectory_;
    std::unique_ptr<HelperProcess> busLauncher_;
    std::unique_ptr<HelperProcess> idleZoom_;
};

namespace {

const QString atspiHelper = QStringLiteral(WENDREL_ATSPI_HELPER);
const QString busLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

std::unique_ptr<HelperProcess> startZoom(const QString& topic) {
    auto zoom = std::make_unique<HelperProcess>(atspiHelper, QStringLiteral("zoom"), QStringList{topic});
    if (!zoom->waitForLine(QStringLiteral("ready"))) {
        qWarning() << "the accessible Zoom stand-in did not start:" << zoom->output();
    }
    return zoom;
}

QStringList titlesOf(const std::vector<PresenceElementPtr>& elements) {
    QStringList titles;
    for (const PresenceElementPtr& element : elements) {
        titles.append(element->title().value_or(QStringLiteral("(none)")));
    }
    return titles;
}

} // namespace

void TestAtspiPresence::initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run through dbus-run-session");
    qunsetenv("DISPLAY");
    qunsetenv("AT_SPI_BUS_ADDRESS");
    qputenv("PULSE_SERVER", "unix:/nonexistent/wendrel-test-pulse");
}

RunningApp TestAtspiPresence::zoomApp(LinuxPresenceBackend& backend) {
    const std::vector<RunningApp> apps = backend.runningApps(MeetingPresence::zoomAppNames);
    return apps.empty() ? RunningApp{} : apps.front();
}

bool TestAtspiPresence::startAccessibilityBus() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Turning accessibility on writes the desktop setting; keep it in the launcher's memory.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    // The accessibility bus's socket goes into the runtime folder, by default one per user: another
    // launcher there, as in a test running beside this one, would replace it.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory_.path());
    busLauncher_ = std::make_unique<HelperProcess>(
        busLauncher, QString(), QStringList{QStringLiteral("--launch-immediately")}, environment);
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return QTest::qWaitFor([bus] { return bus->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value(); },
                           10000);
}

void TestAtspiPresence::withoutAccessibilityBusNothingIsRead() {
    // A process under Zoom's name with nothing to show.
    idleZoom_ = std::make_unique<HelperProcess>(QStringLiteral("/bin/sleep"), QStringLiteral("zoom"),
                                                QStringList{QStringLiteral("120")});
    LinuxPresenceBackend backend;
    QVERIFY(!backend.isTrusted());
    QVERIFY(!backend.windowsReadable());
    const RunningApp zoom = zoomApp(backend);
    QVERIFY(zoom.processIds.contains(idleZoom_->processId()));
    QVERIFY(backend.windows(zoom).empty());
    QVERIFY(!backend.menuBar(zoom));
    QCOMPARE(MeetingPresence::snapshot(backend), MeetingPresence::Snapshot{});
    QVERIFY2(!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")),
             "asking whether accessibility is on must not start the accessibility bus");
}

void TestAtspiPresence::meetingTopicMenuBarAndPopoverAreRead() {
    QVERIFY(startAccessibilityBus());
    LinuxPresenceBackend backend;
    QVERIFY(!backend.isTrusted());
    backend.requestAccess();
    QTRY_VERIFY_WITH_TIMEOUT(backend.isTrusted(), 5000);

    auto zoom = startZoom(QStringLiteral("Quarterly planning"));
    QTRY_COMPARE_WITH_TIMEOUT(snapshotText(MeetingPresence::snapshot(backend)),
                              QStringLiteral("zoom=[Quarterly planning]"), 10000);
    QCOMPARE(MeetingPresence::zoomMeetingTopic(backend), QStringLiteral("Quarterly planning"));

    RunningApp app;
    QTRY_VERIFY(!(app = zoomApp(backend)).processIds.isEmpty());
    const PresenceElementPtr menuBar = backend.menuBar(app);
    QVERIFY(menuBar);
    QCOMPARE(titlesOf(menuBar->children()), (QStringList{QStringLiteral("Meeting"), QStringLiteral("View")}));

    std::optional<QSet<QString>> ids;
    MeetingPresence::probeZoomMeetingIDs(backend, [&](QSet<QString> found) { ids = found; });
    QTRY_VERIFY_WITH_TIMEOUT(ids.has_value(), 5000);
    QCOMPARE(*ids, QSet<QString>{QStringLiteral("85212345678")});
    QVERIFY(zoom->waitForLine(QStringLiteral("pressed 2")));
    QVERIFY2(!zoom->output().contains(QStringLiteral("pressed 3")), "the popover is opened once and closed");
    QCOMPARE(titlesOf(backend.windows(zoomApp(backend))), QStringList{QStringLiteral("Zoom Meeting")});

    zoom.reset();
    QTRY_COMPARE_WITH_TIMEOUT(snapshotText(MeetingPresence::snapshot(backend)), QStringLiteral("(empty)"),
                              10000);
}

void TestAtspiPresence::joinDetectorMatchesTheMeetingIDFromThePopover() {
    LinuxPresenceBackend backend;
    QTRY_VERIFY_WITH_TIMEOUT(backend.isTrusted(), 5000);
    auto zoom = startZoom(QStringLiteral("Somebody's personal room"));
    RecordingSystemServices services;
    JoinDetector detector(backend, services);
    Meeting meeting;
    meeting.title = QStringLiteral("Architecture board");
    meeting.start = Instant::fromSecondsSince1970(1765879200.0);
    meeting.end = meeting.start + 3600.0;
    meeting.joinLink = JoinLink::fromUrl(QUrl(QStringLiteral("https://zoom.us/j/85212345678")));
    QVERIFY(meeting.joinLink);

    // The call was running before the first look, so only the popover's meeting ID can match it.
    Instant now = meeting.start;
    QTRY_VERIFY_WITH_TIMEOUT(
        (detector.update(now = now + 2.0), detector.snapshot().calls.contains(JoinLink::Service::zoom)),
        10000);
    QVERIFY(!detector.hasJoined(meeting));
    QTRY_VERIFY_WITH_TIMEOUT(detector.hasJoined(meeting), 5000);
    QCOMPARE(services.logLines,
             QStringList{QStringLiteral("Wendrel: Zoom meeting IDs from info popover: [\"85212345678\"]")});
}

void TestAtspiPresence::stoppedAccessibilityBusReadsNothingAgain() {
    LinuxPresenceBackend backend;
    auto zoom = startZoom(QStringLiteral("Quarterly planning"));
    QTRY_COMPARE_WITH_TIMEOUT(snapshotText(MeetingPresence::snapshot(backend)),
                              QStringLiteral("zoom=[Quarterly planning]"), 10000);
    busLauncher_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!backend.isTrusted(), 5000);
    QCOMPARE(snapshotText(MeetingPresence::snapshot(backend)), QStringLiteral("(empty)"));
    std::optional<QSet<QString>> ids;
    MeetingPresence::probeZoomMeetingIDs(backend, [&](QSet<QString> found) { ids = found; });
    QVERIFY(ids && ids->isEmpty());
}

void TestAtspiPresence::cleanupTestCase() {
    busLauncher_.reset();
    idleZoom_.reset();
}

QTEST_GUILESS_MAIN(TestAtspiPresence)
#include "tst_atspipresence.moc"
