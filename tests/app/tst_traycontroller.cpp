#include "app/simulation/Simulation.h"
#include "fakes/FakeCalendarStore.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

// Scenarios name only the parts of a day they need; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

Instant at(const char* iso) {
    return *Instant::parseIso(QString::fromLatin1(iso));
}

CalendarEvent meeting(const QString& id, const char* start, const char* end, const char* link = nullptr) {
    CalendarEvent event;
    event.identifier = id;
    event.title = id;
    event.start = at(start);
    event.end = at(end);
    if (link != nullptr) {
        event.url = QUrl(QString::fromLatin1(link));
    }
    return event;
}

const char* zoomLink = "https://zoom.us/j/123456789";

// One simulated stretch of a day: the calendar, settings, desktop and actions, and when.
struct Day {
    QList<CalendarEvent> events;
    QVariantMap settings;
    QList<ScriptedPresenceBackend::Entry> presence;
    QList<SimulatedAction> actions;
    const char* from = "2026-03-02T09:57:00Z";
    const char* to = "2026-03-02T10:11:00Z";
    QString log;
};

QList<QJsonObject> simulate(const Day& day) {
    QTemporaryDir effects;
    Simulation::Setup setup;
    setup.from = at(day.from);
    setup.to = at(day.to);
    const QList<CalendarEvent> events = day.events;
    setup.calendar = [events](Settings&, SystemServices&, const Clock&) {
        auto store = std::make_unique<FakeCalendarStore>();
        store->storedEvents = events;
        return store;
    };
    setup.settings = day.settings;
    setup.presence = day.presence;
    setup.actions = day.actions;
    setup.log = day.log;
    setup.effectsFolder = effects.path();
    QList<QJsonObject> result;
    QString problem;
    const bool ran = Simulation(setup).run([&](const QJsonObject& event) { result.append(event); }, &problem);
    if (!ran) {
        qWarning("simulation failed: %s", qPrintable(problem));
    }
    return result;
}

QString clockTime(const QJsonObject& event) {
    return event.value(QStringLiteral("at")).toString().mid(11, 8);
}

QString overlayText(const QJsonValue& overlay) {
    if (!overlay.isObject()) {
        return QStringLiteral("none");
    }
    const QJsonObject object = overlay.toObject();
    QString text = object.value(QStringLiteral("effect")).toString() + QLatin1Char(' ') +
                   object.value(QStringLiteral("color")).toString();
    if (object.value(QStringLiteral("critical")).toBool()) {
        text += QStringLiteral(" critical");
    }
    return text;
}

// The events that show what the user sees, one line each: presentations, joins, opened links, overlay
// steps outside a presentation, panels opening by themselves and reports.
QStringList story(const QList<QJsonObject>& events) {
    QStringList lines;
    for (const QJsonObject& event : events) {
        const QString name = event.value(QStringLiteral("event")).toString();
        QString line = clockTime(event) + QLatin1Char(' ');
        if (name == QLatin1String("present")) {
            line += event.value(QStringLiteral("level")).toString();
            if (event.value(QStringLiteral("snoozed")).toBool()) {
                line += QStringLiteral(" snoozed");
            }
            if (event.value(QStringLiteral("quiet")).toBool()) {
                line += QStringLiteral(" quiet");
            }
            line += QStringLiteral(" | overlay %1 | %2 | panel %3 | model %4")
                        .arg(overlayText(event.value(QStringLiteral("overlay"))),
                             event.value(QStringLiteral("beacon")).toString(),
                             event.value(QStringLiteral("panel")).toString(),
                             event.value(QStringLiteral("modelLevel")).toString());
        } else if (name == QLatin1String("joined")) {
            line += QStringLiteral("joined ") +
                    event.value(QStringLiteral("meeting")).toString().section('|', 0, 0);
        } else if (name == QLatin1String("open")) {
            line += QStringLiteral("open ") + event.value(QStringLiteral("url")).toString();
        } else if (name == QLatin1String("overlay")) {
            line += QStringLiteral("overlay ") + overlayText(event.value(QStringLiteral("overlay")));
        } else if (name == QLatin1String("panel")) {
            line += QStringLiteral("panel ") + event.value(QStringLiteral("panel")).toString();
        } else if (name == QLatin1String("report")) {
            const QJsonValue period = event.value(QStringLiteral("period"));
            line += period.isNull() ? QStringLiteral("report none")
                                    : QStringLiteral("report %1 %2%3")
                                          .arg(period.toString(),
                                               event.value(QStringLiteral("start")).toString().left(10),
                                               event.value(QStringLiteral("scheduled")).toBool()
                                                   ? QStringLiteral(" scheduled")
                                                   : QString());
        } else {
            continue;
        }
        lines.append(line);
    }
    return lines;
}

SimulatedAction action(const char* when, SimulatedAction::Kind kind) {
    SimulatedAction result;
    result.at = at(when);
    result.kind = kind;
    return result;
}

ScriptedPresenceBackend::Entry running(const char* process, const char* title, const char* from,
                                       const char* to, bool fullScreen = false) {
    return {at(from), at(to), QString::fromLatin1(process), {{QString::fromLatin1(title), fullScreen}},
            false,    true};
}

const QString warning =
    QStringLiteral("warning | overlay edgeGlow orange | spinning yellow | panel open | model warning");
const QString critical =
    QStringLiteral("critical | overlay edgeGlow red critical | spinning red | panel open | model critical");
const QString none = QStringLiteral("none | overlay none | idle | panel closed | model none");

} // namespace

class TrayControllerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("TZ", "UTC"); }
    void presentation_data();
    void presentation();
    void joinedInABrowserTab_data();
    void joinedInABrowserTab();
    void wrapUpCountsDownToTheNextMeetingGently();
    void countdownFollowsTheNextMeeting();
    void scheduledReports_data();
    void scheduledReports();

private:
    QTemporaryDir reportLogFolder_;
};

void TrayControllerTest::presentation_data() {
    QTest::addColumn<Day>("day");
    QTest::addColumn<QStringList>("expected");

    const CalendarEvent review =
        meeting(QStringLiteral("Review"), "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z", zoomLink);

    QTest::newRow("warning, critical, then none after ten minutes")
        << Day{.events = {review}}
        << QStringList{"09:58:00 " + warning, "10:00:00 " + critical, "10:10:00 " + none};

    SimulatedAction snooze = action("2026-03-02T09:58:30Z", SimulatedAction::Kind::snooze);
    snooze.until = at("2026-03-02T10:00:00Z");
    QTest::newRow("snoozed warning keeps its tint")
        << Day{.events = {review}, .actions = {snooze}}
        << QStringList{"09:58:00 " + warning,
                       "09:58:30 warning snoozed | overlay edgeGlow orange | still orange | panel closed | "
                       "model none",
                       "10:00:00 " + critical, "10:10:00 " + none};
    QTest::newRow("snoozed warning without the tint")
        << Day{.events = {review}, .settings = {{"keepTintDuringSnooze", false}}, .actions = {snooze}}
        << QStringList{"09:58:00 " + warning, "09:58:30 " + none, "10:00:00 " + critical, "10:10:00 " + none};

    QTest::newRow("quiet while presenting, full alert once the slide show ends")
        << Day{.events = {review},
               .presence = {running("firefox", "Inbox", "2026-03-02T09:00:00Z", "2026-03-02T11:00:00Z"),
                            running("soffice.bin", "Deck - Slide Show", "2026-03-02T09:50:00Z",
                                    "2026-03-02T09:59:00Z")},
               .to = "2026-03-02T09:59:30Z"}
        << QStringList{
               "09:58:00 warning quiet | overlay none | spinning yellow | panel closed | model warning",
               "09:59:01 " + warning};
    QTest::newRow("presenting without quiet mode changes nothing")
        << Day{.events = {review},
               .settings = {{"quietWhilePresenting", false}},
               .presence = {running("firefox", "Inbox", "2026-03-02T09:00:00Z", "2026-03-02T11:00:00Z"),
                            running("soffice.bin", "Deck - Slide Show", "2026-03-02T09:50:00Z",
                                    "2026-03-02T09:59:00Z")},
               .to = "2026-03-02T09:59:30Z"}
        << QStringList{"09:58:00 " + warning};

    QTest::newRow("joined from the meeting application during the warning")
        << Day{.events = {review},
               .presence = {running("zoom", "Zoom Meeting", "2026-03-02T09:58:30Z", "2026-03-02T11:00:00Z")}}
        << QStringList{"09:58:00 " + warning, "09:58:31 joined Review", "09:58:31 " + none};

    QTest::newRow("auto-join opens the link at the start")
        << Day{.events = {review}, .settings = {{"autoJoinAtStart", true}}, .from = "2026-03-02T09:59:00Z"}
        << QStringList{"09:59:01 " + warning, "10:00:00 open https://zoom.us/j/123456789",
                       "10:00:00 joined Review", "10:00:00 panel closed", "10:00:00 " + none};
    QTest::newRow("no auto-join for a meeting first seen after its first minute")
        << Day{.events = {review}, .settings = {{"autoJoinAtStart", true}}, .from = "2026-03-02T10:01:00Z"}
        << QStringList{"10:01:01 " + critical, "10:10:00 " + none};
    QTest::newRow("no auto-join without a link")
        << Day{.events = {meeting(QStringLiteral("Lunch"), "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z")},
               .settings = {{"autoJoinAtStart", true}},
               .from = "2026-03-02T09:59:00Z"}
        << QStringList{"09:59:01 " + warning, "10:00:00 " + critical, "10:10:00 " + none};

    SimulatedAction join = action("2026-03-02T09:58:10Z", SimulatedAction::Kind::join);
    QTest::newRow("join from the panel opens the link and ends the alert")
        << Day{.events = {review}, .actions = {join}, .to = "2026-03-02T10:05:00Z"}
        << QStringList{"09:58:00 " + warning, "09:58:10 open https://zoom.us/j/123456789",
                       "09:58:10 joined Review", "09:58:10 panel closed", "09:58:10 " + none};

    SimulatedAction preview = action("2026-03-02T09:58:30Z", SimulatedAction::Kind::preview);
    preview.effect = QStringLiteral("radar");
    QTest::newRow("preview during a warning, then the warning again")
        << Day{.events = {review}, .actions = {preview}, .to = "2026-03-02T09:59:00Z"}
        << QStringList{"09:58:00 " + warning,           "09:58:30 overlay none",
                       "09:58:30 overlay radar orange", "09:58:34 overlay radar red critical",
                       "09:58:37 overlay none",         "09:58:37 " + warning};
}

void TrayControllerTest::presentation() {
    QFETCH(Day, day);
    QFETCH(QStringList, expected);
    const QStringList actual = story(simulate(day));
    if (actual != expected) {
        qDebug().noquote() << actual.join('\n');
    }
    QCOMPARE(actual, expected);
}

// The web services' calls as the join detector sees them: a browser window whose title is the service's
// call page, first seen during the warning, ends the alert; so does the microphone taken in a browser for
// the services whose pages say nothing in their titles.
void TrayControllerTest::joinedInABrowserTab_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("tab");
    // When the microphone is taken, for the rows that use it; the tab's title stays as it was then.
    QTest::addColumn<QString>("microphoneFrom");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("joined");
    const auto row = [](const char* name, const char* link, const char* tab, const char* joined,
                        const char* microphoneFrom = "", QVariantMap settings = {}) {
        QTest::newRow(name) << QString::fromUtf8(link) << QString::fromUtf8(tab)
                            << QString::fromLatin1(microphoneFrom) << settings << QString::fromLatin1(joined);
    };
    const char* joined = "09:58:31";
    row("jitsi", "https://meet.jit.si/ReviewRoom", "ReviewRoom | Jitsi Meet — Mozilla Firefox", joined);
    row("jitsi on 8x8", "https://8x8.vc/acme/ReviewRoom", "ReviewRoom | 8x8 — Mozilla Firefox", joined);
    row("whereby", "https://whereby.com/acme-review", "acme-review - Whereby — Mozilla Firefox", joined);
    row("goto", "https://meet.goto.com/123456789", "GoTo Meeting — Mozilla Firefox", joined);
    row("ringcentral", "https://v.ringcentral.com/join/123456789", "RingCentral Video — Mozilla Firefox",
        joined);
    row("zoho", "https://meeting.zoho.eu/meeting/join?key=1234567890", "Zoho Meeting — Mozilla Firefox",
        joined);
    row("lifesize", "https://call.lifesizecloud.com/1234567", "Lifesize — Mozilla Firefox", joined);
    row("dialpad", "https://meetings.dialpad.com/room/acme", "Dialpad Meetings — Mozilla Firefox", joined);
    row("livestorm", "https://app.livestorm.co/p/5b1c2d3e/live?s=1", "Review - Livestorm — Mozilla Firefox",
        joined);
    row("element call", "https://call.element.io/room/#/review?roomId=!a:b", "Element Call — Mozilla Firefox",
        joined);
    row("facetime", "https://facetime.apple.com/join#v=1&p=a&k=b", "FaceTime — Mozilla Firefox", joined);
    row("nextcloud talk", "https://cloud.example.org/call/a1b2c3d4",
        "Review - Talk - Nextcloud — Mozilla Firefox", joined);
    row("bigbluebutton on the company's host", "https://bbb.example.org/rooms/abc-def-ghi/join",
        "BigBlueButton - Review — Mozilla Firefox", joined, "",
        {{"meetingLinkHosts", QStringList{"bbb.example.org=bigbluebutton"}}});
    row("whatsapp by the microphone", "https://call.whatsapp.com/video/AbCdEf123456",
        "WhatsApp — Mozilla Firefox", "09:58:31", "2026-03-02T09:58:30Z");
    row("discord by the microphone", "https://discord.gg/AbCdEf", "Discord — Mozilla Firefox", "09:58:31",
        "2026-03-02T09:58:30Z");
    // The tab of another service is no call of this one, however well its start fits.
    row("jitsi tab for a whereby meeting", "https://whereby.com/acme-review",
        "ReviewRoom | Jitsi Meet — Mozilla Firefox", "");
    row("without a link, a web service's tab is no sign", "", "ReviewRoom | Jitsi Meet — Mozilla Firefox",
        "");
    row("a page that is no call", "https://meet.jit.si/ReviewRoom",
        "Review agenda - Google Docs — Mozilla Firefox", "");
    row("the microphone is no sign for a service seen in its titles", "https://meet.goto.com/123456789",
        "Inbox — Mozilla Firefox", "", "2026-03-02T09:58:30Z");
    // A microphone already taken when Wendrel first looks has no known start.
    row("microphone taken long before", "https://call.whatsapp.com/video/AbCdEf123456",
        "WhatsApp — Mozilla Firefox", "", "2026-03-02T09:30:00Z");
}

void TrayControllerTest::joinedInABrowserTab() {
    QFETCH(QString, link);
    QFETCH(QString, tab);
    QFETCH(QString, microphoneFrom);
    QFETCH(QVariantMap, settings);
    QFETCH(QString, joined);
    CalendarEvent review = meeting(QStringLiteral("Review"), "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z");
    if (!link.isEmpty()) {
        review.url = QUrl(link);
    }
    // The browser runs all morning with another page; the call's page (or the microphone) comes later.
    QList<ScriptedPresenceBackend::Entry> presence;
    if (microphoneFrom.isEmpty()) {
        presence = {
            running("firefox", "Inbox — Mozilla Firefox", "2026-03-02T09:00:00Z", "2026-03-02T09:58:30Z"),
            running("firefox", qPrintable(tab), "2026-03-02T09:58:30Z", "2026-03-02T11:00:00Z")};
    } else {
        const QByteArray taken = microphoneFrom.toLatin1();
        presence = {running("firefox", qPrintable(tab), "2026-03-02T09:00:00Z", taken.constData()),
                    running("firefox", qPrintable(tab), taken.constData(), "2026-03-02T11:00:00Z")};
        presence.last().microphone = true;
    }
    const Day day{
        .events = {review}, .settings = settings, .presence = presence, .to = "2026-03-02T10:05:00Z"};
    QStringList joins;
    for (const QString& line : story(simulate(day))) {
        if (line.contains(QLatin1String(" joined "))) {
            joins.append(line);
        }
    }
    QCOMPARE(joins,
             joined.isEmpty() ? QStringList{} : QStringList{joined + QStringLiteral(" joined Review")});
}

void TrayControllerTest::wrapUpCountsDownToTheNextMeetingGently() {
    const Day day{
        .events = {meeting(QStringLiteral("First"), "2026-03-02T09:00:00Z", "2026-03-02T10:00:00Z"),
                   meeting(QStringLiteral("Second"), "2026-03-02T10:01:00Z", "2026-03-02T10:30:00Z")},
        .from = "2026-03-02T09:54:00Z",
        .to = "2026-03-02T09:56:00Z"};
    const QList<QJsonObject> events = simulate(day);
    QCOMPARE(
        story(events),
        QStringList{"09:55:00 wrapUp | overlay edgeGlow orange | still orange | panel open | model wrapUp"});
    const auto present = std::find_if(events.begin(), events.end(), [](const QJsonObject& event) {
        return event.value(QStringLiteral("event")) == QLatin1String("present");
    });
    const QJsonObject overlay = present->value(QStringLiteral("overlay")).toObject();
    QCOMPARE(overlay.value(QStringLiteral("target")).toString(), QStringLiteral("2026-03-02T10:01:00.000Z"));
    QCOMPARE(overlay.value(QStringLiteral("lead")).toDouble(), 300.0);
    QCOMPARE(overlay.value(QStringLiteral("intensity")).toDouble(), 0.55);
    QCOMPARE(present->value(QStringLiteral("meeting")).toObject().value(QStringLiteral("title")).toString(),
             QStringLiteral("Second"));
}

void TrayControllerTest::countdownFollowsTheNextMeeting() {
    const Day day{
        .events = {meeting(QStringLiteral("Review"), "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z")},
        .from = "2026-03-02T09:49:58Z",
        .to = "2026-03-02T10:00:01Z"};
    QStringList countdowns;
    for (const QJsonObject& event : simulate(day)) {
        if (event.value(QStringLiteral("event")) == QLatin1String("countdown")) {
            countdowns.append(clockTime(event) + event.value(QStringLiteral("text")).toString());
        }
    }
    QCOMPARE(countdowns.first(), QStringLiteral("09:50:00 10m"));
    QCOMPARE(countdowns.at(1), QStringLiteral("09:51:00 9m"));
    QVERIFY(countdowns.contains(QStringLiteral("09:59:00 1m")));
    QVERIFY(countdowns.contains(QStringLiteral("09:59:01 59s")));
    QVERIFY(countdowns.contains(QStringLiteral("09:59:59 1s")));
    // The critical alert at the start clears it.
    QCOMPARE(countdowns.last(), QStringLiteral("10:00:00"));
}

void TrayControllerTest::scheduledReports_data() {
    QTest::addColumn<Day>("day");
    QTest::addColumn<QStringList>("expected");

    const QString log = reportLogFolder_.filePath(QStringLiteral("punctuality.csv"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("key,title,start,joined_at,delay_seconds\n"
               "a|1,Standup,2026-03-02T08:00:00Z,2026-03-02T08:00:30Z,30\n"
               "b|2,Review,2026-03-02T10:00:00Z,,\n");
    file.close();

    SimulatedAction wake = action("2026-03-03T08:00:00Z", SimulatedAction::Kind::wake);
    SimulatedAction secondWake = action("2026-03-03T09:00:00Z", SimulatedAction::Kind::wake);
    QTest::newRow("daily report on the first wake of the day")
        << Day{.actions = {wake, secondWake},
               .from = "2026-03-02T23:59:00Z",
               .to = "2026-03-03T09:30:00Z",
               .log = log}
        << QStringList{"08:00:00 report Day 2026-03-02 scheduled", "08:00:01 panel open"};

    SimulatedAction wakeInAlert = action("2026-03-03T08:59:00Z", SimulatedAction::Kind::wake);
    SimulatedAction wakeAfter = action("2026-03-03T09:15:00Z", SimulatedAction::Kind::wake);
    QTest::newRow("no daily report during an alert, the next wake shows it")
        << Day{.events = {meeting(QStringLiteral("Sync"), "2026-03-03T09:00:00Z", "2026-03-03T09:05:00Z")},
               .actions = {wakeInAlert, wakeAfter},
               .from = "2026-03-02T23:59:00Z",
               .to = "2026-03-03T09:20:00Z",
               .log = log}
        << QStringList{
               "08:58:00 warning | overlay edgeGlow orange | spinning yellow | panel open | model warning",
               "09:00:00 critical | overlay edgeGlow red critical | spinning red | panel open | model "
               "critical",
               "09:10:00 " + none, "09:15:00 report Day 2026-03-02 scheduled", "09:15:01 panel open"};

    QTest::newRow("a daily report on screen holds the weekly one back")
        << Day{.from = "2026-03-06T15:59:00Z", .to = "2026-03-06T16:01:00Z", .log = log}
        << QStringList{"15:59:00 report Day 2026-03-02 scheduled", "15:59:01 panel open"};

    // Friday's daily report was handled in the morning.
    const QVariantMap fridayHandled{{"lastReportDay", "2026-03-06T00:00:00.000Z"}};
    QTest::newRow("weekly report at Friday 16:00")
        << Day{.settings = fridayHandled,
               .from = "2026-03-06T15:59:00Z",
               .to = "2026-03-06T16:01:00Z",
               .log = log}
        << QStringList{"16:00:00 report Week 2026-03-02 scheduled", "16:00:00 panel open"};
    QTest::newRow("weekly report on the first tick after an alert")
        << Day{.events = {meeting(QStringLiteral("Demo"), "2026-03-06T16:00:00Z", "2026-03-06T16:30:00Z")},
               .settings = fridayHandled,
               .from = "2026-03-06T15:57:00Z",
               .to = "2026-03-06T16:11:00Z",
               .log = log}
        << QStringList{
               "15:58:00 warning | overlay edgeGlow orange | spinning yellow | panel open | model warning",
               "16:00:00 critical | overlay edgeGlow red critical | spinning red | panel open | model "
               "critical",
               "16:10:00 " + none, "16:10:01 report Week 2026-03-02 scheduled", "16:10:01 panel open"};
    QTest::newRow("a week without meetings shows nothing")
        << Day{.settings = fridayHandled, .from = "2026-03-06T15:59:00Z", .to = "2026-03-06T16:01:00Z"}
        << QStringList{};
}

void TrayControllerTest::scheduledReports() {
    QFETCH(Day, day);
    QFETCH(QStringList, expected);
    QCOMPARE(story(simulate(day)), expected);
}

QTEST_GUILESS_MAIN(TrayControllerTest)
#include "tst_traycontroller.moc"
