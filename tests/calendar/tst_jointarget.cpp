#include "calendar/CalendarMonitor.h"
#include "calendar/JoinTarget.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeClock.h"

#include <QTest>

namespace {

const Instant now = Instant::fromSecondsSince1970(1772445600.0); // 2026-03-02 10:00 UTC

// An event starting `minutes` from now, with a Jitsi room of its title when `online`.
CalendarEvent calendarEvent(const QString& title, double minutes, bool online = true) {
    CalendarEvent result;
    result.identifier = title;
    result.title = title;
    result.start = now + minutes * 60;
    result.end = now + minutes * 60 + 1800;
    if (online) {
        result.url = QUrl(QStringLiteral("https://meet.jit.si/") + title);
    }
    return result;
}

} // namespace

// Which meeting `wendrel join` opens: the alerting one, else the next one with a link within ten minutes.
class JoinTargetTest : public QObject {
    Q_OBJECT
private slots:
    void choosesTheMeetingToJoin_data();
    void choosesTheMeetingToJoin();
    void aMeetingJoinedAlreadyIsNoLongerAlerting();
};

void JoinTargetTest::choosesTheMeetingToJoin_data() {
    QTest::addColumn<QList<CalendarEvent>>("events");
    QTest::addColumn<bool>("skipRunning");
    QTest::addColumn<QString>("chosen");
    const QList<CalendarEvent> backToBack{calendarEvent("Standup", -5), calendarEvent("Review", 4)};
    QTest::newRow("the alerting meeting") << backToBack << false << "Standup";
    QTest::newRow("--next: the one after it") << backToBack << true << "Review";
    QTest::newRow("alerting in person: the next with a link")
        << QList<CalendarEvent>{calendarEvent("Lunch", -1, false), calendarEvent("Review", 8)} << false
        << "Review";
    QTest::newRow("a warning alerts: --next passes over it")
        << QList<CalendarEvent>{calendarEvent("Review", 1.5), calendarEvent("Retro", 5)} << true << "Retro";
    QTest::newRow("next at ten minutes exactly")
        << QList<CalendarEvent>{calendarEvent("Review", 10)} << false << "Review";
    QTest::newRow("next past ten minutes")
        << QList<CalendarEvent>{calendarEvent("Review", 10.1)} << false << "";
    QTest::newRow("next without a link is passed over")
        << QList<CalendarEvent>{calendarEvent("Lunch", 3, false), calendarEvent("Review", 6)} << false
        << "Review";
    QTest::newRow("--next with nothing after")
        << QList<CalendarEvent>{calendarEvent("Standup", -2)} << true << "";
    QTest::newRow("a meeting long begun alerts no more")
        << QList<CalendarEvent>{calendarEvent("Standup", -11)} << false << "";
}

void JoinTargetTest::choosesTheMeetingToJoin() {
    QFETCH(QList<CalendarEvent>, events);
    QFETCH(bool, skipRunning);
    QFETCH(QString, chosen);
    FakeCalendarStore store;
    store.storedEvents = events;
    FakeClock clock(now);
    CalendarMonitor monitor(store, clock);
    QVERIFY(monitor.checkExistingAccess());
    const std::optional<Meeting> meeting = JoinTarget::choose(monitor, now, skipRunning);
    QCOMPARE(meeting ? meeting->title : QString(), chosen);
    if (meeting) {
        QVERIFY(meeting->joinLink.has_value());
    }
}

void JoinTargetTest::aMeetingJoinedAlreadyIsNoLongerAlerting() {
    FakeCalendarStore store;
    store.storedEvents = {calendarEvent("Standup", -3), calendarEvent("Review", 5)};
    FakeClock clock(now);
    CalendarMonitor monitor(store, clock);
    QVERIFY(monitor.checkExistingAccess());
    const std::optional<Meeting> standup = JoinTarget::choose(monitor, now, false);
    QVERIFY(standup);
    monitor.acknowledge(*standup, AlertLevel::critical);
    QCOMPARE(JoinTarget::choose(monitor, now, false)->title, QStringLiteral("Review"));
}

QTEST_GUILESS_MAIN(JoinTargetTest)
#include "tst_jointarget.moc"
