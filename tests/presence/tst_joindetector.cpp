#include "fakes/FakePresenceBackend.h"
#include "fakes/RecordingSystemServices.h"
#include "presence/JoinDetector.h"

#include <QTest>
#include <memory>

namespace {

const Instant meetingStart = Instant::fromSecondsSince1970(1765879200.0);

Meeting meeting(const QString& title, const char* link = nullptr) {
    Meeting result;
    result.key = QStringLiteral("event|1765879200.0");
    result.title = title;
    result.start = meetingStart;
    result.end = meetingStart + 1800.0;
    if (link != nullptr) {
        result.joinLink = JoinLink::fromUrl(QUrl(QString::fromLatin1(link)));
        Q_ASSERT(result.joinLink);
    }
    return result;
}

// A desktop whose calls the test switches on and off between refreshes.
struct Desktop {
    FakePresenceBackend backend;
    RecordingSystemServices services;
    std::unique_ptr<JoinDetector> detector = std::make_unique<JoinDetector>(backend, services);

    void startCall(const QString& app, const QString& title) {
        backend.addApp(app, {FakeElement::titled(title)});
    }
    // Refreshes at `offset` seconds after the meeting's start.
    void refreshAt(double offset) { detector->update(meetingStart + offset); }
};

// A Zoom meeting window whose information button opens a popover showing `popoverText`.
struct ZoomCall {
    std::shared_ptr<FakeElement> window = FakeElement::identified(QStringLiteral("zm.meeting.window.main"));
    std::shared_ptr<FakeElement> button =
        window->add(FakeElement::identified(QStringLiteral("MeetingTopBarInfoButton")));
    std::shared_ptr<FakeElement> popover = FakeElement::titled(QStringLiteral("Meeting information"));

    ZoomCall(FakePresenceBackend& backend, const QString& topic, const QString& popoverText) {
        button->descriptionText = topic;
        popover->add(std::make_shared<FakeElement>())->valueText = popoverText;
        backend.addApp(QStringLiteral("zoom"), {window});
        button->onPress = [&backend, popover = popover] {
            auto& windows = backend.app(QStringLiteral("zoom"))->windows;
            auto open = std::find(windows.begin(), windows.end(), popover);
            if (open == windows.end()) {
                windows.push_back(popover);
            } else {
                windows.erase(open);
            }
        };
    }
};

} // namespace

class TestJoinDetector : public QObject {
    Q_OBJECT

private slots:
    void refreshesAtMostEveryTwoSeconds_data();
    void refreshesAtMostEveryTwoSeconds();
    void clockSetBackWaitsUntilTwoSecondsAfterTheLastCheck();
    void callStartTimeWindow_data();
    void callStartTimeWindow();
    void callRunningAtFirstSnapshotNeverCountsByTime();
    void callKeepsItsFirstSeenTimeAndLosesItWhenItEnds();
    void teamsCountsOnlyByTitle();
    void meetCode_data();
    void meetCode();
    void meetingWithoutLinkTriesEveryService();
    void linkLimitsTheServices();
    void unknownCallCountsByTime_data();
    void unknownCallCountsByTime();
    void zoomPopoverIsProbedOncePerCall();
    void zoomPopoverIDMatches();
    void detectorGoneBeforeProbeEnds();
    void presentingFollowsTheLatestSnapshot();
};

void TestJoinDetector::refreshesAtMostEveryTwoSeconds_data() {
    QTest::addColumn<double>("gap");
    QTest::addColumn<int>("snapshots");
    QTest::newRow("1.5 s") << 1.5 << 1;
    QTest::newRow("1.999 s") << 1.999 << 1;
    QTest::newRow("2.0 s") << 2.0 << 2;
}

void TestJoinDetector::refreshesAtMostEveryTwoSeconds() {
    QFETCH(double, gap);
    QFETCH(int, snapshots);
    Desktop desktop;
    desktop.refreshAt(0);
    desktop.refreshAt(gap);
    QCOMPARE(desktop.backend.runningAppsQueries, snapshots);
}

void TestJoinDetector::clockSetBackWaitsUntilTwoSecondsAfterTheLastCheck() {
    Desktop desktop;
    desktop.refreshAt(100);
    desktop.refreshAt(0);
    desktop.refreshAt(101.9);
    QCOMPARE(desktop.backend.runningAppsQueries, 1);
    desktop.refreshAt(102);
    QCOMPARE(desktop.backend.runningAppsQueries, 2);
}

void TestJoinDetector::callStartTimeWindow_data() {
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("firstSeen");
    QTest::addColumn<bool>("joined");
    const QString zoom = QStringLiteral("zoom");
    const QString zoomTitle = QStringLiteral("Zoom Meeting");
    QTest::newRow("zoom 3 min 1 s early") << zoom << zoomTitle << -181.0 << false;
    QTest::newRow("zoom 3 min early") << zoom << zoomTitle << -180.0 << true;
    QTest::newRow("zoom at the start") << zoom << zoomTitle << 0.0 << true;
    QTest::newRow("zoom 10 min late") << zoom << zoomTitle << 600.0 << true;
    QTest::newRow("zoom 10 min 1 s late") << zoom << zoomTitle << 601.0 << false;
    QTest::newRow("slack huddle a minute early")
        << QStringLiteral("slack") << QStringLiteral("Huddle") << -60.0 << true;
    QTest::newRow("webex late") << QStringLiteral("webex") << QStringLiteral("Meeting") << 601.0 << false;
    QTest::newRow("meet without code in time")
        << QStringLiteral("firefox") << QStringLiteral("Meet - Other") << 30.0 << true;
    QTest::newRow("teams in time, other title")
        << QStringLiteral("teams") << QStringLiteral("Other | Microsoft Teams") << 0.0 << false;
}

void TestJoinDetector::callStartTimeWindow() {
    QFETCH(QString, app);
    QFETCH(QString, title);
    QFETCH(double, firstSeen);
    QFETCH(bool, joined);
    Desktop desktop;
    desktop.refreshAt(-1000);
    desktop.startCall(app, title);
    desktop.refreshAt(firstSeen);
    // A meeting without a link: every service is a candidate.
    QCOMPARE(desktop.detector->hasJoined(meeting(QStringLiteral("Architecture board"))), joined);
}

void TestJoinDetector::callRunningAtFirstSnapshotNeverCountsByTime() {
    Desktop desktop;
    desktop.startCall(QStringLiteral("slack"), QStringLiteral("Huddle"));
    desktop.refreshAt(0);
    QVERIFY(!desktop.detector->hasJoined(meeting(QStringLiteral("Architecture board"))));
    QVERIFY(desktop.detector->hasJoined(meeting(QStringLiteral("Huddle"))));
}

void TestJoinDetector::callKeepsItsFirstSeenTimeAndLosesItWhenItEnds() {
    Desktop desktop;
    desktop.refreshAt(-1000);
    desktop.startCall(QStringLiteral("slack"), QStringLiteral("Huddle"));
    desktop.refreshAt(-500);
    desktop.refreshAt(0);
    QVERIFY2(!desktop.detector->hasJoined(meeting(QStringLiteral("Architecture board"))),
             "the call keeps the time it was first seen");
    desktop.backend.removeApp(QStringLiteral("slack"));
    desktop.refreshAt(2);
    desktop.startCall(QStringLiteral("slack"), QStringLiteral("Huddle"));
    desktop.refreshAt(4);
    QVERIFY2(desktop.detector->hasJoined(meeting(QStringLiteral("Architecture board"))),
             "a new call starts afresh");
}

void TestJoinDetector::teamsCountsOnlyByTitle() {
    Desktop desktop;
    desktop.refreshAt(-1000);
    desktop.startCall(QStringLiteral("teams"), QStringLiteral("Architecture board | Microsoft Teams"));
    desktop.refreshAt(0);
    const char* teamsLink = "https://teams.microsoft.com/l/meetup-join/19%3ameeting_abc%40thread.v2/0";
    QVERIFY(desktop.detector->hasJoined(meeting(QStringLiteral("Architecture Board"), teamsLink)));
    QVERIFY(!desktop.detector->hasJoined(meeting(QStringLiteral("Sprint review"), teamsLink)));
}

void TestJoinDetector::meetCode_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("joined");
    QTest::newRow("code in upper case") << QStringLiteral("Meet - ABC-DEFG-HIJ") << true;
    QTest::newRow("code inside a longer title")
        << QStringLiteral("Standup (abc-defg-hij) - Chromium") << true;
    QTest::newRow("other code, on time, same title")
        << QStringLiteral("Meet - Standup xyz-wxyz-xyz") << false;
}

void TestJoinDetector::meetCode() {
    QFETCH(QString, title);
    QFETCH(bool, joined);
    Desktop desktop;
    desktop.refreshAt(-1000);
    desktop.startCall(QStringLiteral("chromium"), title);
    desktop.refreshAt(0);
    QCOMPARE(desktop.detector->hasJoined(
                 meeting(QStringLiteral("Meet - Standup"), "https://meet.google.com/abc-defg-hij")),
             joined);
}

void TestJoinDetector::meetingWithoutLinkTriesEveryService() {
    Desktop desktop;
    desktop.startCall(QStringLiteral("teams"), QStringLiteral("Other | Microsoft Teams"));
    desktop.startCall(QStringLiteral("webex"), QStringLiteral("Meeting: Architecture board"));
    desktop.refreshAt(0);
    QVERIFY(desktop.detector->hasJoined(meeting(QStringLiteral("Meeting: Architecture board"))));
}

void TestJoinDetector::linkLimitsTheServices() {
    Desktop desktop;
    desktop.refreshAt(-1000);
    desktop.startCall(QStringLiteral("slack"), QStringLiteral("Huddle"));
    desktop.refreshAt(0);
    QVERIFY(!desktop.detector->hasJoined(
        meeting(QStringLiteral("Huddle"), "https://example.webex.com/meet/alex")));
    QVERIFY(
        desktop.detector->hasJoined(meeting(QStringLiteral("Other"), "https://app.slack.com/huddle/T1/C2")));
}

void TestJoinDetector::unknownCallCountsByTime_data() {
    QTest::addColumn<double>("firstSeen");
    QTest::addColumn<bool>("joined");
    QTest::newRow("two minutes early") << -120.0 << true;
    QTest::newRow("four minutes early") << -240.0 << false;
}

void TestJoinDetector::unknownCallCountsByTime() {
    QFETCH(double, firstSeen);
    QFETCH(bool, joined);
    Desktop desktop;
    desktop.backend.trusted = desktop.backend.readable = false;
    desktop.backend.microphone = true;
    desktop.refreshAt(-1000);
    desktop.startCall(QStringLiteral("teams"), QStringLiteral("Other | Microsoft Teams"));
    desktop.refreshAt(firstSeen);
    desktop.refreshAt(0);
    QVERIFY(desktop.detector->snapshot().unknownCall);
    QCOMPARE(desktop.detector->hasJoined(meeting(QStringLiteral("Architecture board"),
                                                 "https://teams.microsoft.com/l/meetup-join/abc/0")),
             joined);
    desktop.backend.microphone = false;
    desktop.refreshAt(2);
    QVERIFY(!desktop.detector->hasJoined(meeting(QStringLiteral("Architecture board"))));
}

void TestJoinDetector::zoomPopoverIsProbedOncePerCall() {
    Desktop desktop;
    ZoomCall call(desktop.backend, QStringLiteral("Somebody's personal room"),
                  QStringLiteral("ID 222 2222 2222"));
    desktop.refreshAt(0);
    const Meeting zoomMeeting =
        meeting(QStringLiteral("Architecture board"), "https://zoom.us/j/11111111111");

    QVERIFY(!desktop.detector->hasJoined(zoomMeeting));
    QCOMPARE(call.button->presses, 1);
    QVERIFY(!desktop.detector->hasJoined(zoomMeeting));
    QCOMPARE(call.button->presses, 1);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.services.logLines.size(), 1, 3000);
    QCOMPARE(desktop.services.logLines[0],
             QStringLiteral("Wendrel: Zoom meeting IDs from info popover: [\"22222222222\"]"));
    QCOMPARE(call.button->presses, 2);

    desktop.refreshAt(2);
    QVERIFY(!desktop.detector->hasJoined(zoomMeeting));
    QVERIFY(!desktop.detector->hasJoined(zoomMeeting));
    QCOMPARE(call.button->presses, 2);

    // The call ends and a new one begins: it is probed afresh.
    desktop.backend.removeApp(QStringLiteral("zoom"));
    desktop.refreshAt(700);
    ZoomCall next(desktop.backend, QStringLiteral("Somebody's personal room"),
                  QStringLiteral("123 4567 8901"));
    desktop.refreshAt(702);
    QVERIFY(!desktop.detector->hasJoined(zoomMeeting));
    QCOMPARE(next.button->presses, 1);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.services.logLines.size(), 2, 3000);
    QCOMPARE(desktop.services.logLines[1],
             QStringLiteral("Wendrel: Zoom meeting IDs from info popover: [\"12345678901\"]"));
}

void TestJoinDetector::zoomPopoverIDMatches() {
    Desktop desktop;
    ZoomCall call(desktop.backend, QString(), QStringLiteral("Meeting ID: 111 1111 1111"));
    desktop.refreshAt(0);
    const Meeting zoomMeeting =
        meeting(QStringLiteral("Architecture board"), "https://zoom.us/j/11111111111?pwd=x");
    QVERIFY(!desktop.detector->hasJoined(zoomMeeting));
    QTRY_COMPARE_WITH_TIMEOUT(call.button->presses, 2, 3000);
    QVERIFY(desktop.detector->hasJoined(zoomMeeting));

    // With no information button the probe ends at once, with nothing read.
    Desktop bare;
    bare.startCall(QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"));
    bare.refreshAt(0);
    QVERIFY(!bare.detector->hasJoined(zoomMeeting));
    QCOMPARE(bare.services.logLines,
             QStringList{QStringLiteral("Wendrel: Zoom meeting IDs from info popover: []")});
}

void TestJoinDetector::detectorGoneBeforeProbeEnds() {
    Desktop desktop;
    ZoomCall call(desktop.backend, QString(), QStringLiteral("111 1111 1111"));
    desktop.refreshAt(0);
    QVERIFY(!desktop.detector->hasJoined(meeting(QStringLiteral("Board"), "https://zoom.us/j/11111111111")));
    desktop.detector.reset();
    QTRY_COMPARE_WITH_TIMEOUT(call.button->presses, 2, 3000);
    QVERIFY(desktop.services.logLines.isEmpty());
}

void TestJoinDetector::presentingFollowsTheLatestSnapshot() {
    Desktop desktop;
    desktop.startCall(QStringLiteral("zoom"), QStringLiteral("You are screen sharing"));
    QVERIFY(!desktop.detector->isPresenting());
    desktop.refreshAt(0);
    QVERIFY(desktop.detector->isPresenting());
    desktop.backend.removeApp(QStringLiteral("zoom"));
    desktop.refreshAt(1);
    QVERIFY(desktop.detector->isPresenting());
    desktop.refreshAt(2);
    QVERIFY(!desktop.detector->isPresenting());
}

QTEST_GUILESS_MAIN(TestJoinDetector)
#include "tst_joindetector.moc"
