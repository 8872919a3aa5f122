#include "calendar/CalendarMonitor.h"
#include "calendar/CalendarReader.h"
#include "fakes/BlockingCalendarStore.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeClock.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <thread>

namespace {

// 2026-12-16T10:00:00Z
const Instant t0 = Instant::fromSecondsSince1970(1797069600.0);

double minutes(double value) {
    return value * 60;
}

CalendarEvent makeEvent(const QString& id, double startOffset, double endOffset) {
    CalendarEvent result;
    result.identifier = id;
    result.start = t0 + startOffset;
    result.end = t0 + endOffset;
    result.title = id;
    return result;
}

CalendarAttendee attendee(bool currentUser, ParticipantStatus status) {
    return CalendarAttendee{QStringLiteral("mailto:someone@example.com"), currentUser, status};
}

struct Slot {
    QString id;
    double startMinutes;
    double endMinutes;
};

} // namespace

Q_DECLARE_METATYPE(QList<Slot>)

class CalendarMonitorTest : public QObject {
    Q_OBJECT

private:
    FakeCalendarStore store;
    FakeClock clock{t0};

    std::unique_ptr<CalendarMonitor> monitorWith(const QList<CalendarEvent>& events) {
        store.storedEvents = events;
        store.queries.clear();
        auto monitor = std::make_unique<CalendarMonitor>(store, clock);
        monitor->checkExistingAccess();
        return monitor;
    }

    static QString idOf(const AlertDecision& decision) {
        return decision.meeting ? decision.meeting->title : QString();
    }

private slots:
    void decision_data() {
        QTest::addColumn<QList<Slot>>("schedule");
        QTest::addColumn<double>("nowSeconds");
        QTest::addColumn<AlertLevel>("level");
        QTest::addColumn<QString>("meeting");

        const QList<Slot> single{{"A", 0, 30}};
        QTest::newRow("at the start it is critical") << single << 0.0 << AlertLevel::critical << "A";
        QTest::newRow("120 s before is a warning") << single << -120.0 << AlertLevel::warning << "A";
        QTest::newRow("121 s before is nothing") << single << -121.0 << AlertLevel::none << "";
        QTest::newRow("0.5 s before is a warning") << single << -0.5 << AlertLevel::warning << "A";
        QTest::newRow("599 s after is still critical") << single << 599.0 << AlertLevel::critical << "A";
        QTest::newRow("600 s after the critical alert is over") << single << 600.0 << AlertLevel::none << "";

        QTest::newRow("unanswered critical beats a later warning")
            << QList<Slot>{{"A", -3, 30}, {"B", 1, 30}} << 0.0 << AlertLevel::critical << "A";
        QTest::newRow("critical beats an earlier-listed warning")
            << QList<Slot>{{"B", 1, 30}, {"A", -3, 30}} << 0.0 << AlertLevel::critical << "A";
        QTest::newRow("earliest critical wins")
            << QList<Slot>{{"late", -1, 30}, {"early", -5, 30}} << 0.0 << AlertLevel::critical << "early";
        QTest::newRow("earliest warning wins")
            << QList<Slot>{{"later", 1.5, 30}, {"sooner", 1, 30}} << 0.0 << AlertLevel::warning << "sooner";

        // A 10:00-10:30 meeting followed by one at 10:31.
        const QList<Slot> pair{{"current", 0, 30}, {"next", 31, 60}};
        QTest::newRow("10:26 wrap-up names the next meeting")
            << pair << minutes(26) << AlertLevel::wrapUp << "next";
        QTest::newRow("10:24 nothing") << pair << minutes(24) << AlertLevel::none << "";
        QTest::newRow("10:25 exactly five minutes left is ending")
            << pair << minutes(25) << AlertLevel::wrapUp << "next";
        QTest::newRow("10:24:59 is not yet ending") << pair << minutes(25) - 1 << AlertLevel::none << "";
        QTest::newRow("10:29 the warning pass comes first")
            << pair << minutes(29) << AlertLevel::warning << "next";
        QTest::newRow("10:30 warning") << pair << minutes(30) << AlertLevel::warning << "next";
        QTest::newRow("10:31 critical") << pair << minutes(31) << AlertLevel::critical << "next";
        QTest::newRow("a next meeting at 10:33 is not back to back")
            << QList<Slot>{{"current", 0, 30}, {"next", 33, 60}} << minutes(26) << AlertLevel::none << "";
        QTest::newRow("a next meeting at 10:32 is back to back")
            << QList<Slot>{{"current", 0, 30}, {"next", 32, 60}} << minutes(26) << AlertLevel::wrapUp
            << "next";
        QTest::newRow("an overlapping next meeting qualifies")
            << QList<Slot>{{"current", 0, 30}, {"next", 28, 60}} << minutes(25) << AlertLevel::wrapUp
            << "next";
        QTest::newRow("a meeting that has already started is not the next one")
            << QList<Slot>{{"current", 0, 30}, {"parallel", 5, 40}} << minutes(26) << AlertLevel::none << "";
        QTest::newRow("the second ending meeting is tried when the first has no follower")
            << QList<Slot>{{"short", 0, 28}, {"long", 0, 30}, {"after", 31.5, 60}} << minutes(26)
            << AlertLevel::wrapUp << "after";
        QTest::newRow("nothing without meetings") << QList<Slot>{} << 0.0 << AlertLevel::none << "";
    }

    void decision() {
        QFETCH(QList<Slot>, schedule);
        QFETCH(double, nowSeconds);
        QFETCH(AlertLevel, level);
        QFETCH(QString, meeting);

        QList<CalendarEvent> events;
        for (const Slot& slot : schedule) {
            events.append(makeEvent(slot.id, minutes(slot.startMinutes), minutes(slot.endMinutes)));
        }
        auto monitor = monitorWith(events);
        const AlertDecision decision = monitor->evaluate(t0 + nowSeconds);
        QCOMPARE(decision.level, level);
        QCOMPARE(idOf(decision), meeting);
        QCOMPARE(decision.meeting.has_value(), level != AlertLevel::none);
    }

    void eventsThatAreNotMeetings_data() {
        QTest::addColumn<CalendarEvent>("input");
        QTest::addColumn<bool>("kept");

        CalendarEvent plain = makeEvent("plain", minutes(1), minutes(30));
        QTest::newRow("private appointment") << plain << true;

        CalendarEvent allDay = plain;
        allDay.isAllDay = true;
        QTest::newRow("all-day") << allDay << false;

        CalendarEvent cancelled = plain;
        cancelled.status = EventStatus::cancelled;
        QTest::newRow("cancelled") << cancelled << false;

        CalendarEvent tentativeEvent = plain;
        tentativeEvent.status = EventStatus::tentative;
        QTest::newRow("tentative event") << tentativeEvent << true;

        CalendarEvent declined = plain;
        declined.attendees = QList<CalendarAttendee>{attendee(false, ParticipantStatus::accepted),
                                                     attendee(true, ParticipantStatus::declined)};
        QTest::newRow("declined by the user") << declined << false;

        CalendarEvent declinedOnce = plain;
        declinedOnce.attendees = QList<CalendarAttendee>{attendee(true, ParticipantStatus::accepted),
                                                         attendee(true, ParticipantStatus::declined)};
        QTest::newRow("one of the user's addresses declined") << declinedOnce << false;

        CalendarEvent declinedByOther = plain;
        declinedByOther.attendees = QList<CalendarAttendee>{attendee(false, ParticipantStatus::declined),
                                                            attendee(true, ParticipantStatus::accepted)};
        QTest::newRow("declined by someone else") << declinedByOther << true;

        CalendarEvent unanswered = plain;
        unanswered.attendees = QList<CalendarAttendee>{attendee(true, ParticipantStatus::pending)};
        QTest::newRow("unanswered invitation") << unanswered << true;

        CalendarEvent tentativeAnswer = plain;
        tentativeAnswer.attendees = QList<CalendarAttendee>{attendee(true, ParticipantStatus::tentative)};
        QTest::newRow("tentative answer") << tentativeAnswer << true;

        CalendarEvent noAttendees = plain;
        noAttendees.attendees = QList<CalendarAttendee>{};
        QTest::newRow("empty attendee list") << noAttendees << true;

        CalendarEvent noStart = plain;
        noStart.start.reset();
        QTest::newRow("no start") << noStart << false;

        CalendarEvent noEnd = plain;
        noEnd.end.reset();
        QTest::newRow("no end") << noEnd << false;
    }

    void eventsThatAreNotMeetings() {
        QFETCH(CalendarEvent, input);
        QFETCH(bool, kept);
        auto monitor = monitorWith({input});
        QCOMPARE(monitor->upcomingMeetings(t0).size(), kept ? 1 : 0);
        QCOMPARE(monitor->evaluate(t0).level, kept ? AlertLevel::warning : AlertLevel::none);
    }

    void meetingFromEvent() {
        CalendarEvent untitled = makeEvent("evt-1", 90, 1800);
        untitled.title.reset();
        untitled.url = QUrl(QStringLiteral("https://example.com/agenda"));
        untitled.location = QStringLiteral("https://meet.google.com/abc-defg-hij");
        untitled.notes = QStringLiteral("https://us02web.zoom.us/j/81234567890");
        CalendarEvent emptyTitle = makeEvent("evt-2", 100.5, 1800);
        emptyTitle.title = QString();
        CalendarEvent byUrl = makeEvent("evt-3", 200, 1800);
        byUrl.url = QUrl(QStringLiteral("https://teams.microsoft.com/l/meetup-join/abc"));
        byUrl.notes = QStringLiteral("https://meet.google.com/abc-defg-hij");

        auto monitor = monitorWith({untitled, emptyTitle, byUrl});
        const QList<Meeting> meetings = monitor->upcomingMeetings(t0);
        QCOMPARE(meetings.size(), 3);

        QCOMPARE(meetings[0].key, QStringLiteral("evt-1|1797069690.0"));
        QCOMPARE(meetings[0].title, QStringLiteral("Untitled meeting"));
        QCOMPARE(meetings[0].start, t0 + 90);
        QCOMPARE(meetings[0].end, t0 + 1800);
        // URL, then location, then notes: the URL is no meeting link, so the location's wins.
        QVERIFY(meetings[0].joinLink);
        QCOMPARE(meetings[0].joinLink->service(), JoinLink::Service::meet);

        QCOMPARE(meetings[1].key, QStringLiteral("evt-2|1797069700.5"));
        QCOMPARE(meetings[1].title, QString());
        QVERIFY(!meetings[1].joinLink);

        QVERIFY(meetings[2].joinLink);
        QCOMPARE(meetings[2].joinLink->service(), JoinLink::Service::teams);
    }

    // A broken feed gives two events one UID and start: each keeps its own key, so snoozing one leaves
    // the other alerting.
    void eventsUnderOneIdentifierAndStartKeepTheirOwnKeys() {
        CalendarEvent planning = makeEvent("shared@x", 60, 1800);
        planning.title = QStringLiteral("Planning");
        CalendarEvent review = planning;
        review.title = QStringLiteral("Budget review");
        auto monitor = monitorWith({planning, review, makeEvent("other", 120, 1800)});

        const QList<Meeting> meetings = monitor->upcomingMeetings(t0);
        QCOMPARE(meetings.size(), 3);
        QCOMPARE(meetings[0].key, QStringLiteral("shared@x|1797069660.0|Planning"));
        QCOMPARE(meetings[1].key, QStringLiteral("shared@x|1797069660.0|Budget review"));
        QCOMPARE(meetings[2].key, QStringLiteral("other|1797069720.0"));

        monitor->snooze(meetings[0], t0 + 600);
        QVERIFY(!monitor->isSnoozed(meetings[1], t0));
        QCOMPARE(monitor->evaluate(t0).meeting->title, QStringLiteral("Budget review"));
    }

    void sortIsStableByStart() {
        auto monitor = monitorWith({makeEvent("late", 600, 900), makeEvent("tieFirst", 300, 900),
                                    makeEvent("early", 100, 900), makeEvent("tieSecond", 300, 400)});
        QStringList order;
        for (const Meeting& meeting : monitor->upcomingMeetings(t0)) {
            order.append(meeting.title);
        }
        QCOMPARE(order, (QStringList{"early", "tieFirst", "tieSecond", "late"}));

        // Among equal starts the first in the store's order alerts.
        monitor->acknowledge(monitor->upcomingMeetings(t0).at(0), AlertLevel::critical);
        QCOMPARE(idOf(monitor->evaluate(t0 + 200)), QStringLiteral("tieFirst"));
    }

    void upcomingMeetingsStartStrictlyAfterNow() {
        auto monitor = monitorWith({makeEvent("past", -600, -60), makeEvent("now", 0, 600),
                                    makeEvent("soon", 60, 600), makeEvent("later", 3600, 4000)});
        const Meeting soon = monitor->upcomingMeetings(t0).at(0);
        monitor->acknowledge(soon, AlertLevel::critical);
        monitor->snooze(soon, t0 + 3600);
        QStringList titles;
        for (const Meeting& meeting : monitor->upcomingMeetings(t0)) {
            titles.append(meeting.title);
        }
        QCOMPARE(titles, (QStringList{"soon", "later"}));
    }

    void acknowledgeWarningLeavesTheCriticalAlert() {
        auto monitor = monitorWith({makeEvent("A", 120, 1800)});
        const AlertDecision warning = monitor->evaluate(t0);
        QCOMPARE(warning.level, AlertLevel::warning);
        monitor->acknowledge(*warning.meeting, AlertLevel::warning);
        QCOMPARE(monitor->evaluate(t0 + 1).level, AlertLevel::none);
        QCOMPARE(monitor->evaluate(t0 + 119.9).level, AlertLevel::none);
        QCOMPARE(monitor->evaluate(t0 + 120).level, AlertLevel::critical);
    }

    void acknowledgeCriticalSilencesEveryLevel() {
        // B follows A back to back; acknowledging B at critical also stops B's warning and wrap-up.
        auto monitor =
            monitorWith({makeEvent("A", 0, minutes(30)), makeEvent("B", minutes(31), minutes(60))});
        const Meeting b = monitor->upcomingMeetings(t0).at(0);
        QCOMPARE(b.title, QStringLiteral("B"));
        monitor->acknowledge(b, AlertLevel::critical);
        for (double at : {minutes(26), minutes(29), minutes(31), minutes(35)}) {
            QCOMPARE(monitor->evaluate(t0 + at).level, AlertLevel::none);
        }
    }

    void acknowledgeWrapUpOnlyStopsTheWrapUp() {
        auto monitor =
            monitorWith({makeEvent("A", 0, minutes(30)), makeEvent("B", minutes(31), minutes(60))});
        const AlertDecision wrapUp = monitor->evaluate(t0 + minutes(26));
        QCOMPARE(wrapUp.level, AlertLevel::wrapUp);
        monitor->acknowledge(*wrapUp.meeting, AlertLevel::wrapUp);
        QCOMPARE(monitor->evaluate(t0 + minutes(27)).level, AlertLevel::none);
        QCOMPARE(monitor->evaluate(t0 + minutes(29)).level, AlertLevel::warning);

        monitor->acknowledge(*wrapUp.meeting, AlertLevel::none);
        QCOMPARE(monitor->evaluate(t0 + minutes(31)).level, AlertLevel::critical);
    }

    void snoozes() {
        auto monitor = monitorWith({makeEvent("A", -60, 1800), makeEvent("B", 60, 1800)});
        const Meeting a = monitor->evaluate(t0).meeting.value();
        QCOMPARE(a.title, QStringLiteral("A"));

        monitor->snooze(a, t0 - 1);
        QCOMPARE(idOf(monitor->evaluate(t0)), QStringLiteral("A"));

        monitor->snooze(a, t0 + 30);
        const AlertDecision skipping = monitor->evaluate(t0);
        QCOMPARE(skipping.level, AlertLevel::warning);
        QCOMPARE(idOf(skipping), QStringLiteral("B"));
        QCOMPARE(monitor->evaluate(t0, true), (AlertDecision{AlertLevel::critical, a}));
        QVERIFY(monitor->isSnoozed(a, t0 + 29.9));
        QVERIFY(!monitor->isSnoozed(a, t0 + 30));
        QCOMPARE(idOf(monitor->evaluate(t0 + 30)), QStringLiteral("A"));

        // A later snooze replaces an earlier one, also a shorter one.
        monitor->snooze(a, t0 + 10);
        QVERIFY(!monitor->isSnoozed(a, t0 + 10));
    }

    void snoozeWithoutEndLastsTheSnoozeDuration() {
        auto monitor = monitorWith({makeEvent("A", 60, 1800)});
        const Meeting a = monitor->evaluate(t0).meeting.value();
        clock.set(t0 + 5);
        monitor->snooze(a);
        QVERIFY(monitor->isSnoozed(a, t0 + 124.9));
        QVERIFY(!monitor->isSnoozed(a, t0 + 125));

        monitor->snooze(a, std::nullopt, t0 + 50);
        QVERIFY(monitor->isSnoozed(a, t0 + 169.9));
        QVERIFY(!monitor->isSnoozed(a, t0 + 170));
        clock.set(t0);
    }

    void snoozedWrapUp() {
        auto monitor =
            monitorWith({makeEvent("A", 0, minutes(30)), makeEvent("B", minutes(31), minutes(60))});
        const Meeting b = monitor->evaluate(t0 + minutes(26)).meeting.value();
        monitor->snooze(b, t0 + minutes(28));
        QCOMPARE(monitor->evaluate(t0 + minutes(26)).level, AlertLevel::none);
        QCOMPARE(monitor->evaluate(t0 + minutes(26), true).level, AlertLevel::wrapUp);
        QCOMPARE(monitor->evaluate(t0 + minutes(28)).level, AlertLevel::wrapUp);
    }

    void fetchWindowAndThrottle() {
        auto monitor = monitorWith({makeEvent("A", 60, 1800)});
        QCOMPARE(monitor->lastFetch(), Instant::distantPast());
        monitor->evaluate(t0);
        QCOMPARE(store.queries.size(), 1);
        QCOMPARE(store.queries[0].from, t0 - 28800);
        QCOMPARE(store.queries[0].to, t0 + 86400);
        QCOMPARE(monitor->lastFetch(), t0);

        monitor->evaluate(t0 + 30);
        monitor->upcomingMeetings(t0 + 30);
        QCOMPARE(store.queries.size(), 1);

        monitor->upcomingMeetings(t0 + 30.001);
        QCOMPARE(store.queries.size(), 2);
        QCOMPARE(store.queries[1].from, t0 + 30.001 - 28800);

        // The store announces a change: the next query fetches although 30 s have not passed.
        store.storedEvents.append(makeEvent("B", 90, 1800));
        store.announceChange();
        QCOMPARE(monitor->lastFetch(), Instant::distantPast());
        QCOMPARE(monitor->upcomingMeetings(t0 + 31).size(), 2);
        QCOMPARE(store.queries.size(), 3);
        monitor->evaluate(t0 + 32);
        QCOMPARE(store.queries.size(), 3);
    }

    void withoutAccessNothingIsFetched() {
        store.status = CalendarAccessStatus::denied;
        auto monitor = monitorWith({makeEvent("A", 60, 1800)});
        QVERIFY(!monitor->hasAccess());
        QCOMPARE(monitor->evaluate(t0), AlertDecision{});
        QVERIFY(monitor->upcomingMeetings(t0).isEmpty());
        QVERIFY(store.queries.isEmpty());
        QCOMPARE(monitor->lastFetch(), Instant::distantPast());

        store.status = CalendarAccessStatus::notDetermined;
        QVERIFY(!monitor->checkExistingAccess());
        store.status = CalendarAccessStatus::fullAccess;
        QVERIFY(monitor->checkExistingAccess());
        QCOMPARE(monitor->upcomingMeetings(t0).size(), 1);
    }

    void requestAccess_data() {
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }

    void requestAccess() {
        QFETCH(bool, granted);
        store.status = CalendarAccessStatus::notDetermined;
        store.answerAtOnce = false;
        auto monitor = monitorWith({makeEvent("A", 60, 1800)});
        std::optional<bool> answered;
        monitor->requestAccess([&](bool value) {
            QCOMPARE(QThread::currentThread(), monitor->thread());
            QCOMPARE(monitor->hasAccess(), value);
            answered = value;
        });
        QVERIFY(!answered);

        // The platform answers on another thread; the monitor takes the answer on its own.
        std::thread platform([&] { store.answer(granted); });
        platform.join();
        QTRY_VERIFY_WITH_TIMEOUT(answered.has_value(), 5000);
        QCOMPARE(*answered, granted);
        QCOMPARE(monitor->hasAccess(), granted);
        QCOMPARE(monitor->upcomingMeetings(t0).size(), granted ? 1 : 0);
        store.answerAtOnce = true;
        store.status = CalendarAccessStatus::fullAccess;
    }

    // A store that takes its time (a huge calendar being parsed) is read on the reader's thread: the
    // monitor's thread keeps turning meanwhile, and the meetings arrive when the store answers.
    void readingInTheBackgroundLeavesTheThreadFree() {
        BlockingCalendarStore slow;
        slow.setEvents({makeEvent("A", 60, 1800)});
        CalendarReader reader(slow);
        CalendarMonitor monitor(slow, clock);
        monitor.checkExistingAccess();
        monitor.readInBackground(reader);
        QSignalSpy arrived(&monitor, &CalendarMonitor::meetingsChanged);

        QCOMPARE(monitor.evaluate(t0).level, AlertLevel::none);
        QVERIFY(slow.waitForQuery());
        QVERIFY(monitor.isReading());
        int heartbeats = 0;
        QTimer heartbeat;
        heartbeat.setInterval(1);
        connect(&heartbeat, &QTimer::timeout, [&] { ++heartbeats; });
        heartbeat.start();
        QTRY_VERIFY_WITH_TIMEOUT(heartbeats >= 3, 4000);
        QVERIFY(slow.isBusy());
        QCOMPARE(monitor.evaluate(t0).level, AlertLevel::none);
        QVERIFY(monitor.meetings().isEmpty());

        slow.releaseOne();
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 5000);
        QVERIFY(!monitor.isReading());
        QCOMPARE(idOf(monitor.evaluate(t0 + 1)), QStringLiteral("A"));
        QCOMPARE(monitor.evaluate(t0 + 1).level, AlertLevel::warning);
        QCOMPARE(slow.timedOut(), 0);
        QCOMPARE(slow.queryThreads().size(), 1);
        QVERIFY(slow.queryThreads().at(0) != QThread::currentThread());
    }

    // Changes while a read is under way become one more read when it ends, and the meetings then come
    // from the newest events; nothing is read twice at once.
    void changesDuringAReadBecomeOneNextRead() {
        BlockingCalendarStore slow;
        slow.setEvents({makeEvent("old", 60, 1800)});
        CalendarReader reader(slow);
        CalendarMonitor monitor(slow, clock);
        monitor.checkExistingAccess();
        monitor.readInBackground(reader);
        QSignalSpy arrived(&monitor, &CalendarMonitor::meetingsChanged);

        monitor.evaluate(t0);
        QVERIFY(slow.waitForQuery());
        slow.setEvents({makeEvent("new", 90, 1800)});
        for (int change = 0; change < 3; ++change) {
            slow.announceChange();
            monitor.evaluate(t0 + change);
            monitor.upcomingMeetings(t0 + change);
        }
        QCOMPARE(slow.queryThreads().size(), 1);

        slow.releaseOne();
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 5000);
        QCOMPARE(monitor.upcomingMeetings(t0).at(0).title, QStringLiteral("old"));
        QVERIFY(monitor.isReading());
        QVERIFY(slow.waitForQuery());
        slow.releaseOne();
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 5000);
        QCOMPARE(slow.queryThreads().size(), 2);
        QCOMPARE(idOf(monitor.evaluate(t0 + 3)), QStringLiteral("new"));
        QCOMPARE(monitor.upcomingMeetings(t0 + 3).size(), 1);
        QCOMPARE(slow.timedOut(), 0);
    }

    // A monitor destroyed while its read is under way takes no answer; the reader still ends cleanly.
    void answerToAMonitorThatIsGoneIsDropped() {
        BlockingCalendarStore slow;
        slow.setEvents({makeEvent("A", 60, 1800)});
        CalendarReader reader(slow);
        auto monitor = std::make_unique<CalendarMonitor>(slow, clock);
        monitor->checkExistingAccess();
        monitor->readInBackground(reader);
        monitor->evaluate(t0);
        QVERIFY(slow.waitForQuery());
        monitor.reset();
        slow.releaseOne();
        QTRY_VERIFY_WITH_TIMEOUT(!slow.isBusy(), 5000);
        QCoreApplication::processEvents();
        QCOMPARE(slow.timedOut(), 0);
    }

    void answerAfterTheMonitorIsGoneIsIgnored() {
        store.answerAtOnce = false;
        auto monitor = monitorWith({});
        bool called = false;
        monitor->requestAccess([&](bool) { called = true; });
        monitor.reset();
        store.answer(true);
        QCoreApplication::processEvents();
        QVERIFY(!called);
        store.answerAtOnce = true;
    }
};

QTEST_GUILESS_MAIN(CalendarMonitorTest)
#include "tst_calendarmonitor.moc"
