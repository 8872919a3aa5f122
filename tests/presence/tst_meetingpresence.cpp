#include "SnapshotText.h"
#include "fakes/FakePresenceBackend.h"
#include "presence/MeetingPresence.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

using DesktopSetup = std::function<void(FakePresenceBackend&)>;
Q_DECLARE_METATYPE(DesktopSetup)

namespace {

std::shared_ptr<FakeElement> untitledWindow(QSizeF size) {
    auto window = std::make_shared<FakeElement>();
    window->elementSize = size;
    return window;
}

// A Zoom meeting window holding the information button somewhere below it.
std::shared_ptr<FakeElement> zoomMainWindow(std::optional<QString> topic, int buttonDepth = 3) {
    auto window = FakeElement::identified(QStringLiteral("zm.meeting.window.main"));
    window->titleText = QStringLiteral("Zoom");
    std::shared_ptr<FakeElement> parent = window;
    for (int depth = 1; depth < buttonDepth; ++depth) {
        parent = parent->add(std::make_shared<FakeElement>());
    }
    auto button = parent->add(FakeElement::identified(QStringLiteral("MeetingTopBarInfoButton")));
    button->descriptionText = topic;
    return window;
}

std::shared_ptr<FakeElement> menuBar(const QStringList& titles) {
    auto bar = std::make_shared<FakeElement>();
    for (const QString& title : titles) {
        bar->add(FakeElement::titled(title));
    }
    return bar;
}

} // namespace

class TestMeetingPresence : public QObject {
    Q_OBJECT

private slots:
    void snapshotOfDesktop_data();
    void snapshotOfDesktop();
    void emptyDesktopAsksNeitherPermissionNorMicrophone();
    void microphoneIsAskedOnlyForWebexAndSlack_data();
    void microphoneIsAskedOnlyForWebexAndSlack();
    void zoomTopicIsFoundWithinSevenLevels_data();
    void zoomTopicIsFoundWithinSevenLevels();
    void titlesMatch_data();
    void titlesMatch();
    void meetingIDs_data();
    void meetingIDs();
    void popoverProbeReadsIDsAfterTheDelayAndClosesThePopover();
    void popoverProbeWithoutButtonAnswersAtOnce();
    void popoverTextBudgetIsPerApplication_data();
    void popoverTextBudgetIsPerApplication();
};

void TestMeetingPresence::snapshotOfDesktop_data() {
    QTest::addColumn<DesktopSetup>("setup");
    QTest::addColumn<QString>("expected");

    const auto titled = [](const char* title) { return FakeElement::titled(QString::fromUtf8(title)); };

    QTest::newRow("nothing running, a slide show alone does not count")
        << DesktopSetup([](FakePresenceBackend& d) {
               d.addApp(QStringLiteral("soffice.bin"), {FakeElement::titled(QStringLiteral("Slide Show"))});
               d.microphone = true;
           })
        << QStringLiteral("(empty)");
    QTest::newRow("browser only without permission") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("firefox"), {titled("Meet - abc-defg-hij")});
        d.trusted = d.readable = false;
        d.microphone = true;
    }) << QStringLiteral("(empty)");
    QTest::newRow("zoom without permission, microphone in use") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {titled("Zoom Meeting"), titled("You are screen sharing")});
        d.trusted = d.readable = false;
        d.microphone = true;
    }) << QStringLiteral("unknown");
    QTest::newRow("zoom without permission, microphone free") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {titled("Zoom Meeting")});
        d.trusted = d.readable = false;
    }) << QStringLiteral("(empty)");
    QTest::newRow("window titles readable without accessibility")
        << DesktopSetup([&](FakePresenceBackend& d) {
               d.addApp(QStringLiteral("zoom"), {titled("Zoom Meeting")});
               d.trusted = false;
               d.microphone = true;
           })
        << QStringLiteral("zoom=[]");
    QTest::newRow("zoom meeting window without topic") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {titled("Zoom Workplace"), titled("Zoom Meeting")});
    }) << QStringLiteral("zoom=[]");
    QTest::newRow("zoom webinar window") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {titled("Zoom Webinar")});
    }) << QStringLiteral("zoom=[]");
    QTest::newRow("zoom main window with topic") << DesktopSetup([](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {zoomMainWindow(QStringLiteral("Quarterly review"))});
    }) << QStringLiteral("zoom=[Quarterly review]");
    QTest::newRow("zoom meeting menu") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {titled("Zoom Workplace")}).menuBar =
            menuBar({QStringLiteral("zoom.us"), QStringLiteral("Meeting"), QStringLiteral("Help")});
    }) << QStringLiteral("zoom=[]");
    QTest::newRow("zoom idle") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {titled("Zoom Workplace"), titled("zoom meeting")}).menuBar =
            menuBar({QStringLiteral("Meetings")});
    }) << QStringLiteral("(empty)");
    QTest::newRow("teams call titles and sections") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("teams-for-linux"),
                 {titled("Chat | Microsoft Teams"), titled("Weekly sync | Microsoft Teams"),
                  titled("CALENDAR | Contoso | Microsoft Teams"), titled("Microsoft Teams"),
                  titled("  Design crit  | Contoso | Microsoft Teams"), titled(" | Microsoft Teams"),
                  titled("Budget | Microsoft Teams (work)")});
    }) << QStringLiteral("teams=[Weekly sync; Design crit]");
    QTest::newRow("teams sections only") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("teams"),
                 {titled("Microsoft Teams | Microsoft Teams"), titled("Copilot | Microsoft Teams")});
    }) << QStringLiteral("(empty)");
    QTest::newRow("meet tabs") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("chromium"),
                 {titled("Meet - Standup"), titled("Inbox - Mail"),
                  titled("Planning (abc-defg-hij) - Chromium"), titled("ABC-DEFG-HIJ - Chromium"),
                  titled("xabc-defg-hij"), titled("Google Meet")});
        d.addApp(QStringLiteral("firefox"), {titled("Meet - zzz-yyyy-xxx — Mozilla Firefox")});
    })
                               << QStringLiteral("meet=[Meet - Standup; Planning (abc-defg-hij) - Chromium; "
                                                 "Meet - zzz-yyyy-xxx — Mozilla Firefox]");
    QTest::newRow("webex meeting window") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("webex"), {titled("Webex"), titled("Personal Room MEETING")});
    }) << QStringLiteral("webex=[Webex; Personal Room MEETING]");
    QTest::newRow("webex by microphone") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("webex"), {titled("Webex")});
        d.microphone = true;
    }) << QStringLiteral("webex=[Webex]");
    QTest::newRow("webex without windows by microphone") << DesktopSetup([](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("CiscoCollabHost"));
        d.microphone = true;
    }) << QStringLiteral("webex=[]");
    QTest::newRow("webex idle") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("webex"), {titled("Webex")});
    }) << QStringLiteral("(empty)");
    QTest::newRow("slack huddle") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("slack"), {titled("Slack - Acme"), titled("Huddle: #design")});
        d.microphone = true;
    }) << QStringLiteral("slack=[Slack - Acme; Huddle: #design]");
    QTest::newRow("slack without huddle, microphone in use") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("slack"), {titled("Slack - Acme")});
        d.microphone = true;
    }) << QStringLiteral("(empty)");
    QTest::newRow("zoom screen sharing title") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {titled("Zoom Meeting"), titled("You are screen SHARING")});
    }) << QStringLiteral("zoom=[] presenting");
    QTest::newRow("teams share toolbar identifier") << DesktopSetup([](FakePresenceBackend& d) {
        auto toolbar = FakeElement::identified(QStringLiteral("ScreenShareToolbar"));
        d.addApp(QStringLiteral("teams-for-linux"), {toolbar});
    }) << QStringLiteral("presenting");
    QTest::newRow("slide show title while teams runs") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("teams"), {titled("Chat | Microsoft Teams")});
        d.addApp(QStringLiteral("soffice.bin"),
                 {titled("deck.odp - LibreOffice Impress"), titled("Deck - SlideShow")});
    }) << QStringLiteral("presenting");
    QTest::newRow("untitled window the size of a screen") << DesktopSetup([](FakePresenceBackend& d) {
        d.screens = {QSizeF(2560, 1440), QSizeF(1920, 1080)};
        d.addApp(QStringLiteral("slack"));
        d.addApp(QStringLiteral("soffice.bin"), {untitledWindow(QSizeF(1920, 1080))});
    }) << QStringLiteral("presenting");
    QTest::newRow("untitled window one point narrower") << DesktopSetup([](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("slack"));
        d.addApp(QStringLiteral("soffice.bin"), {untitledWindow(QSizeF(1919, 1080))});
    }) << QStringLiteral("(empty)");
    QTest::newRow("every service at once") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("zoom"), {titled("Zoom Meeting")});
        d.addApp(QStringLiteral("teams"), {titled("Retro | Microsoft Teams")});
        d.addApp(QStringLiteral("google-chrome"), {titled("Meet - Retro")});
        d.addApp(QStringLiteral("webex"), {titled("Meeting")});
        d.addApp(QStringLiteral("slack"), {titled("huddle")});
    }) << QStringLiteral("zoom=[] teams=[Retro] meet=[Meet - Retro] webex=[Meeting] slack=[huddle]");
    QTest::newRow("web services in browser tabs") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("firefox"), {titled("Retro | Jitsi Meet — Mozilla Firefox"), titled("Inbox"),
                                             titled("Retro - Talk - Nextcloud — Mozilla Firefox")});
        d.addApp(QStringLiteral("chromium"), {titled("Meet - Retro"), titled("GoTo Meeting - Chromium")});
    })
                                                  << QStringLiteral("meet=[Meet - Retro] jitsi=[Retro | "
                                                                    "Jitsi Meet — Mozilla Firefox] "
                                                                    "goto=[GoTo Meeting - Chromium] "
                                                                    "nextcloudtalk=[Retro - Talk - Nextcloud "
                                                                    "— Mozilla Firefox]");
    QTest::newRow("jitsi in the browser and in its client") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("jitsi-meet"), {titled("Retro | Jitsi Meet")});
        d.addApp(QStringLiteral("brave"), {titled("Standup | Jitsi Meet - Brave")});
    }) << QStringLiteral("jitsi=[Retro | Jitsi Meet; Standup | Jitsi Meet - Brave]");
    QTest::newRow("desktop client with the microphone in use") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("skypeforlinux"), {titled("Skype")});
        d.addApp(QStringLiteral("Discord"), {titled("#general | Acme - Discord")});
        d.microphone = true;
    }) << QStringLiteral("skype=[Skype] discord=[#general | Acme - Discord]");
    QTest::newRow("desktop client with the microphone free") << DesktopSetup([&](FakePresenceBackend& d) {
        d.addApp(QStringLiteral("signal-desktop"), {titled("Signal")});
    }) << QStringLiteral("(empty)");
    QTest::newRow("desktop client without permission, microphone in use")
        << DesktopSetup([&](FakePresenceBackend& d) {
               d.addApp(QStringLiteral("signal-desktop"), {titled("Signal")});
               d.trusted = false;
               d.readable = false;
               d.microphone = true;
           })
        << QStringLiteral("unknown");
}

void TestMeetingPresence::snapshotOfDesktop() {
    QFETCH(DesktopSetup, setup);
    QFETCH(QString, expected);
    FakePresenceBackend desktop;
    setup(desktop);
    QCOMPARE(snapshotText(MeetingPresence::snapshot(desktop)), expected);
}

void TestMeetingPresence::emptyDesktopAsksNeitherPermissionNorMicrophone() {
    FakePresenceBackend desktop;
    desktop.addApp(QStringLiteral("soffice.bin"));
    desktop.microphone = true;
    QCOMPARE(MeetingPresence::snapshot(desktop), MeetingPresence::Snapshot{});
    QCOMPARE(desktop.trustQueries, 0);
    QCOMPARE(desktop.microphoneQueries, 0);
}

void TestMeetingPresence::microphoneIsAskedOnlyForWebexAndSlack_data() {
    QTest::addColumn<QString>("app");
    QTest::addColumn<int>("queries");
    QTest::newRow("zoom") << QStringLiteral("zoom") << 0;
    QTest::newRow("teams") << QStringLiteral("teams") << 0;
    QTest::newRow("browser") << QStringLiteral("brave") << 0;
    QTest::newRow("webex") << QStringLiteral("webex") << 1;
    QTest::newRow("slack") << QStringLiteral("slack") << 1;
}

void TestMeetingPresence::microphoneIsAskedOnlyForWebexAndSlack() {
    QFETCH(QString, app);
    QFETCH(int, queries);
    FakePresenceBackend desktop;
    desktop.addApp(app, {FakeElement::titled(QStringLiteral("Main"))});
    MeetingPresence::snapshot(desktop);
    QCOMPARE(desktop.microphoneQueries, queries);
}

void TestMeetingPresence::zoomTopicIsFoundWithinSevenLevels_data() {
    QTest::addColumn<int>("buttonDepth");
    QTest::addColumn<QString>("expected");
    QTest::newRow("depth 1") << 1 << QStringLiteral("zoom=[Topic]");
    QTest::newRow("depth 7") << 7 << QStringLiteral("zoom=[Topic]");
    QTest::newRow("depth 8") << 8 << QStringLiteral("zoom=[]");
}

void TestMeetingPresence::zoomTopicIsFoundWithinSevenLevels() {
    QFETCH(int, buttonDepth);
    QFETCH(QString, expected);
    FakePresenceBackend desktop;
    desktop.addApp(QStringLiteral("zoom"), {zoomMainWindow(QStringLiteral("Topic"), buttonDepth)});
    QCOMPARE(snapshotText(MeetingPresence::snapshot(desktop)), expected);
    QCOMPARE(MeetingPresence::zoomMeetingTopic(desktop).has_value(), buttonDepth <= 7);
}

void TestMeetingPresence::titlesMatch_data() {
    QTest::addColumn<QString>("meeting");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("matches");
    QTest::newRow("call title is the start of the meeting title")
        << QStringLiteral("Quarterly planning review") << QStringLiteral("Quarterly planning") << true;
    QTest::newRow("call title much longer")
        << QStringLiteral("Standup") << QStringLiteral("Standup with the team") << false;
    QTest::newRow("two transposed letters")
        << QStringLiteral("Design review") << QStringLiteral("Dseign review") << true;
    QTest::newRow("four-character suffix")
        << QStringLiteral("Team sync") << QStringLiteral("Team sync (2)") << false;
    QTest::newRow("identical two-character titles") << QStringLiteral("ab") << QStringLiteral("ab") << false;
    QTest::newRow("three characters") << QStringLiteral("Q&A") << QStringLiteral("q&a") << true;
    QTest::newRow("accents, case and spaces")
        << QStringLiteral("Réunion   d’équipe\nhebdo") << QStringLiteral("REUNION D’EQUIPE HEBDO") << true;
    QTest::newRow("combining accent against precomposed")
        << QStringLiteral("Cafe\u0301 chat") << QStringLiteral("Café chat") << true;
    QTest::newRow("unrelated") << QStringLiteral("Budget review") << QStringLiteral("Hiring sync") << false;
    QTest::newRow("empty call title") << QStringLiteral("Budget review") << QStringLiteral("   ") << false;
    // Two flags are two characters, though four code points.
    QTest::newRow("two flags") << QStringLiteral("🇫🇷🇩🇪") << QStringLiteral("🇫🇷🇩🇪") << false;
    // An emoji family is one character: against a different one it is a single substitution.
    QTest::newRow("one differing emoji in five characters")
        << QStringLiteral("👨‍👩‍👧 1:1") << QStringLiteral("👨‍👩‍👦 1:1") << true;
    QTest::newRow("one differing emoji in four characters")
        << QStringLiteral("👨‍👩‍👧 ab") << QStringLiteral("👨‍👩‍👦 ab") << false;
}

void TestMeetingPresence::titlesMatch() {
    QFETCH(QString, meeting);
    QFETCH(QString, call);
    QFETCH(bool, matches);
    QCOMPARE(MeetingPresence::titlesMatch(meeting, call), matches);
}

void TestMeetingPresence::meetingIDs_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("spaced 3-4-4") << QStringList{QStringLiteral("Meeting ID: 123 4567 8901")}
                                  << QStringList{QStringLiteral("12345678901")};
    QTest::newRow("9 digits unspaced")
        << QStringList{QStringLiteral("ID 987654321.")} << QStringList{QStringLiteral("987654321")};
    QTest::newRow("passcode only") << QStringList{QStringLiteral("Passcode: 482913")} << QStringList{};
    QTest::newRow("twelve digits") << QStringList{QStringLiteral("Ref 123456789012")} << QStringList{};
    QTest::newRow("ID and passcode, several texts")
        << QStringList{QStringLiteral("Meeting ID"), QStringLiteral("852 1234 5678  Passcode 482913"),
                       QStringLiteral("Also 111 222 3333")}
        << QStringList{QStringLiteral("85212345678"), QStringLiteral("1112223333")};
    QTest::newRow("none") << QStringList{QStringLiteral("Zoom"), QString()} << QStringList{};
}

void TestMeetingPresence::meetingIDs() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ids);
    QCOMPARE(MeetingPresence::meetingIDs(texts), QSet<QString>(ids.begin(), ids.end()));
}

void TestMeetingPresence::popoverProbeReadsIDsAfterTheDelayAndClosesThePopover() {
    FakePresenceBackend desktop;
    auto window = zoomMainWindow(QStringLiteral("Topic"));
    auto& zoom = desktop.addApp(QStringLiteral("zoom"),
                                {FakeElement::titled(QStringLiteral("Zoom Workplace")), window});
    std::shared_ptr<FakeElement> button = window->elementChildren[0]->elementChildren[0]->elementChildren[0];
    QCOMPARE(button->identifierText, QStringLiteral("MeetingTopBarInfoButton"));

    auto popover = FakeElement::titled(QStringLiteral("Meeting information"));
    popover->add(std::make_shared<FakeElement>())->valueText = QStringLiteral("Meeting ID  852 1234 5678");
    popover->add(std::make_shared<FakeElement>())->descriptionText = QStringLiteral("Passcode 482913");
    button->onPress = [&zoom, popover] {
        auto open = std::find(zoom.windows.begin(), zoom.windows.end(), popover);
        if (open == zoom.windows.end()) {
            zoom.windows.push_back(popover);
        } else {
            zoom.windows.erase(open);
        }
    };

    std::optional<QSet<QString>> result;
    MeetingPresence::probeZoomMeetingIDs(desktop, [&](QSet<QString> ids) { result = ids; });
    QCOMPARE(button->presses, 1);
    QVERIFY(!result);
    QTest::qWait(500);
    QVERIFY2(!result, "the popover is read only after 0.8 seconds");
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 2000);
    QCOMPARE(*result, QSet<QString>{QStringLiteral("85212345678")});
    QCOMPARE(button->presses, 2);
    QCOMPARE(zoom.windows.size(), std::size_t(2));
}

void TestMeetingPresence::popoverProbeWithoutButtonAnswersAtOnce() {
    FakePresenceBackend desktop;
    // The button only counts inside Zoom's main meeting window.
    auto other = FakeElement::titled(QStringLiteral("Zoom Workplace"));
    other->add(FakeElement::identified(QStringLiteral("MeetingTopBarInfoButton")));
    desktop.addApp(QStringLiteral("zoom"), {other});
    std::optional<QSet<QString>> result;
    MeetingPresence::probeZoomMeetingIDs(desktop, [&](QSet<QString> ids) { result = ids; });
    QVERIFY(result.has_value());
    QVERIFY(result->isEmpty());
    QCOMPARE(other->elementChildren[0]->presses, 0);
}

void TestMeetingPresence::popoverTextBudgetIsPerApplication_data() {
    QTest::addColumn<int>("elementsBefore");
    QTest::addColumn<bool>("found");
    // The main window with its button, then a filler window with its children; the text comes next.
    QTest::newRow("text is the 3000th element") << 2999 << true;
    QTest::newRow("text is the 3001st element") << 3000 << false;
}

void TestMeetingPresence::popoverTextBudgetIsPerApplication() {
    QFETCH(int, elementsBefore);
    QFETCH(bool, found);
    FakePresenceBackend desktop;
    auto window = zoomMainWindow(QString(), 1);
    auto filler = FakeElement::titled(QString());
    for (int i = 0; i < elementsBefore - 3; ++i) {
        filler->add(std::make_shared<FakeElement>());
    }
    auto texts = FakeElement::titled(QStringLiteral("123 456 789"));
    desktop.addApp(QStringLiteral("zoom"), {window, filler, texts});
    // A second Zoom application starts with a budget of its own.
    desktop.addApp(QStringLiteral("zoom"), {FakeElement::titled(QStringLiteral("ID 111 222 3333"))});

    std::optional<QSet<QString>> result;
    MeetingPresence::probeZoomMeetingIDs(desktop, [&](QSet<QString> ids) { result = ids; });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 3000);
    QCOMPARE(result->contains(QStringLiteral("123456789")), found);
    QVERIFY(result->contains(QStringLiteral("1112223333")));
}

QTEST_GUILESS_MAIN(TestMeetingPresence)
#include "tst_meetingpresence.moc"
