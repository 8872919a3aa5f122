// The desktop's calendars against a real Evolution Data Server that the test starts on a bus of its own,
// once for all cases: calendars are made and written by a helper program, as a calendar application would.
#include "EdsSandbox.h"
#include "calendar/CalendarMonitor.h"
#include "common/Settings.h"
#include "fakes/FakeClock.h"
#include "platform/linux/EdsCalendarStore.h"
#include "support/Fixtures.h"
#include "support/WendrelProcess.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

namespace {

Instant utc(const char* text) {
    return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate));
}

// The weeks of the fixture: the change to summer time in Berlin falls on 30 March 2025.
const Instant windowFrom = utc("2025-03-10T00:00:00Z");
const Instant windowTo = utc("2025-04-14T00:00:00Z");

const CalendarEvent* findEvent(const QList<CalendarEvent>& events, const QString& title, Instant start) {
    for (const CalendarEvent& event : events) {
        if (event.title == title && event.start == start) {
            return &event;
        }
    }
    return nullptr;
}

QStringList titlesOf(const QList<CalendarEvent>& events) {
    QStringList titles;
    for (const CalendarEvent& event : events) {
        titles.append(event.title.value_or(QString()));
    }
    titles.sort();
    return titles;
}

} // namespace

class EdsCalendarStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void occurrencesAsTheServerExpandsThem_data();
    void occurrencesAsTheServerExpandsThem();
    void onlyMeetingsReachTheMonitor();
    void addedEventSignalsTheMonitor();
    void changedOccurrenceReplacesItsOriginal();
    void deselectedCalendarDisappears();
    void settingSwitchesTheDesktopCalendarsOff();
    void excludedCalendarIsLeftOutUntilIncludedAgain();
    void calendarsCommandListsThem();
    void withoutTheServerOnlyFilesAreRead_data();
    void withoutTheServerOnlyFilesAreRead();

private:
    QString helper(const QStringList& arguments);
    // Reads the fixture's weeks, waiting for the server's answer.
    QList<CalendarEvent> readWeeks();

    std::unique_ptr<EdsSandbox> sandbox_;
    MemorySettings settings_;
    QStringList log_;
    std::unique_ptr<EdsCalendarStore> store_;
    QString workCalendar_;
};

QString EdsCalendarStoreTest::helper(const QStringList& arguments) {
    QString problem;
    const auto output = sandbox_->runHelper(arguments, &problem);
    if (!output) {
        qWarning("%s", qPrintable(problem));
        return {};
    }
    return QString::fromUtf8(*output).trimmed();
}

QList<CalendarEvent> EdsCalendarStoreTest::readWeeks() {
    store_->events(windowFrom, windowTo);
    if (!store_->hasRead(windowFrom, windowTo)) {
        QSignalSpy settled(store_.get(), &EdsCalendarStore::settled);
        settled.wait(20000);
    }
    return store_->events(windowFrom, windowTo);
}

void EdsCalendarStoreTest::initTestCase() {
    // The store must not need Qt to dispatch GLib's main context: the test runs without it.
    QVERIFY2(!QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"),
             "the test is meant to run with QT_NO_GLIB=1");
    sandbox_ = std::make_unique<EdsSandbox>();
    QVERIFY2(sandbox_->isRunning(), qPrintable(sandbox_->errorText()));
    sandbox_->useInThisProcess();
    workCalendar_ = helper({"create", "Work"});
    QVERIFY(!workCalendar_.isEmpty());
    QVERIFY(!helper({"add", workCalendar_, Fixtures::path("calendars/desktop/week.ics")}).isEmpty());

    settings_.registerDefaults(SettingsKeys::registeredDefaults());
    settings_.setCalendarAccessGranted(true);
    settings_.setCalendarUserAddresses({"me@example.com"});
    store_ =
        std::make_unique<EdsCalendarStore>(settings_, [this](const QString& line) { log_.append(line); });
    const QList<CalendarEvent> first = readWeeks();
    QStringList seen = log_;
    for (const CalendarListing& calendar : store_->calendars()) {
        seen.append(calendar.name + ": " + CalendarListing::stateName(calendar.state) + " " +
                    calendar.problem);
    }
    QVERIFY2(!first.isEmpty(), qPrintable(seen.join('\n')));
}

void EdsCalendarStoreTest::cleanupTestCase() {
    store_.reset();
    if (sandbox_) {
        const QList<qint64> left = sandbox_->stop();
        QVERIFY2(left.isEmpty(), "processes of Evolution Data Server were left running");
    }
}

void EdsCalendarStoreTest::occurrencesAsTheServerExpandsThem_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<Instant>("start");
    QTest::addColumn<Instant>("end");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<EventStatus>("status");

    const QString weekly = QStringLiteral("weekly-sync@wendrel.test");
    QTest::newRow("first, winter time")
        << "Weekly sync" << utc("2025-03-13T09:00:00Z") << utc("2025-03-13T09:30:00Z")
        << weekly + "#20250313T090000Z" << false << EventStatus::none;
    QTest::newRow("last before the change")
        << "Weekly sync" << utc("2025-03-27T09:00:00Z") << utc("2025-03-27T09:30:00Z")
        << weekly + "#20250327T090000Z" << false << EventStatus::none;
    QTest::newRow("moved occurrence, summer time")
        << "Weekly sync (moved)" << utc("2025-04-03T12:00:00Z") << utc("2025-04-03T12:30:00Z")
        << weekly + "#20250403T080000Z" << false << EventStatus::none;
    QTest::newRow("after the change, same wall time")
        << "Weekly sync" << utc("2025-04-10T08:00:00Z") << utc("2025-04-10T08:30:00Z")
        << weekly + "#20250410T080000Z" << false << EventStatus::none;
    QTest::newRow("cancelled") << "Cancelled planning" << utc("2025-04-02T09:00:00Z")
                               << utc("2025-04-02T10:00:00Z") << "cancelled@wendrel.test" << false
                               << EventStatus::cancelled;
    // Midnight to midnight in the computer's zone (the test runs in Berlin, summer time).
    QTest::newRow("all day") << "Offsite" << utc("2025-04-01T22:00:00Z") << utc("2025-04-02T22:00:00Z")
                             << "all-day@wendrel.test" << true << EventStatus::none;
}

void EdsCalendarStoreTest::occurrencesAsTheServerExpandsThem() {
    QFETCH(QString, title);
    QFETCH(Instant, start);
    QFETCH(Instant, end);
    QFETCH(QString, identifier);
    QFETCH(bool, allDay);
    QFETCH(EventStatus, status);

    const QList<CalendarEvent> events = readWeeks();
    const CalendarEvent* event = findEvent(events, title, start);
    QVERIFY2(event != nullptr, qPrintable(titlesOf(events).join(", ")));
    QCOMPARE(event->end, std::optional<Instant>(end));
    QCOMPARE(event->identifier, identifier);
    QCOMPARE(event->isAllDay, allDay);
    QCOMPARE(event->status, status);
    QVERIFY(!event->url);
    // The same occurrence keeps its identifier when the calendar is read again for another window.
    const QList<CalendarEvent> again = store_->events(start - 3600, end + 3600);
    const CalendarEvent* reread = findEvent(again, title, start);
    QVERIFY(reread != nullptr);
    QCOMPARE(reread->identifier, identifier);
}

void EdsCalendarStoreTest::onlyMeetingsReachTheMonitor() {
    const QList<CalendarEvent> events = readWeeks();
    // The occurrence of 20 March is excluded; the one of 3 April was moved.
    QVERIFY(findEvent(events, "Weekly sync", utc("2025-03-20T09:00:00Z")) == nullptr);
    QVERIFY(findEvent(events, "Weekly sync", utc("2025-04-03T08:00:00Z")) == nullptr);
    const CalendarEvent* declined = findEvent(events, "Declined review", utc("2025-04-01T13:00:00Z"));
    QVERIFY(declined != nullptr);
    QVERIFY(declined->attendees.has_value());
    QCOMPARE(declined->attendees->size(), 2);
    QCOMPARE(declined->attendees->at(0).isCurrentUser, false);
    QCOMPARE(declined->attendees->at(1).isCurrentUser, true);
    QCOMPARE(declined->attendees->at(1).status, ParticipantStatus::declined);

    QStringList meetings;
    for (const Meeting& meeting : CalendarMonitor::meetingsFromEvents(events)) {
        meetings.append(meeting.title + meeting.start.toDateTime().toString(Qt::ISODate));
    }
    QCOMPARE(meetings,
             (QStringList{"Weekly sync2025-03-13T09:00:00Z", "Weekly sync2025-03-27T09:00:00Z",
                          "Weekly sync (moved)2025-04-03T12:00:00Z", "Weekly sync2025-04-10T08:00:00Z"}));
}

void EdsCalendarStoreTest::addedEventSignalsTheMonitor() {
    readWeeks();
    FakeClock clock(utc("2025-04-04T06:00:00Z"));
    CalendarMonitor monitor(*store_, clock);
    QVERIFY(monitor.checkExistingAccess());
    monitor.refreshIfNeeded(clock.now());
    QVERIFY(monitor.lastFetch() == clock.now());

    QSignalSpy changed(store_.get(), &CalendarStore::changed);
    QVERIFY(!helper({"add", workCalendar_, Fixtures::path("calendars/desktop/added.ics")}).isEmpty());
    QVERIFY(changed.wait(10000));
    // The monitor reads again at once, and the new event is there.
    QVERIFY(monitor.lastFetch() == Instant::distantPast());
    clock.advance(1);
    const QList<Meeting> upcoming = monitor.upcomingMeetings(clock.now());
    QVERIFY(!upcoming.isEmpty());
    QCOMPARE(upcoming.first().title, "Added later");
}

void EdsCalendarStoreTest::changedOccurrenceReplacesItsOriginal() {
    readWeeks();
    QSignalSpy changed(store_.get(), &CalendarStore::changed);
    QVERIFY(!helper({"add", workCalendar_, Fixtures::path("calendars/desktop/later.ics")}).isEmpty());
    QVERIFY(changed.wait(10000));
    QStringList weekly;
    for (const CalendarEvent& event : store_->events(windowFrom, windowTo)) {
        if (event.identifier.startsWith("weekly-sync@")) {
            weekly.append(event.start->toDateTime().toString(Qt::ISODate) + " " + *event.title);
        }
    }
    weekly.sort();
    QCOMPARE(weekly,
             (QStringList{"2025-03-13T09:00:00Z Weekly sync", "2025-03-27T10:00:00Z Weekly sync (later)",
                          "2025-04-03T12:00:00Z Weekly sync (moved)", "2025-04-10T08:00:00Z Weekly sync"}));
}

void EdsCalendarStoreTest::deselectedCalendarDisappears() {
    const QString privateCalendar = helper({"create", "Private"});
    QVERIFY(!privateCalendar.isEmpty());
    QVERIFY(!helper({"add", privateCalendar, Fixtures::path("calendars/desktop/private.ics")}).isEmpty());
    const Instant dentist = utc("2025-04-01T15:00:00Z");
    QTRY_VERIFY_WITH_TIMEOUT(findEvent(store_->events(windowFrom, windowTo), "Dentist", dentist) != nullptr,
                             10000);

    QSignalSpy changed(store_.get(), &CalendarStore::changed);
    QVERIFY(helper({"select", privateCalendar, "no"}).isEmpty());
    QVERIFY(changed.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(findEvent(store_->events(windowFrom, windowTo), "Dentist", dentist) == nullptr,
                             10000);
    QVERIFY(findEvent(store_->events(windowFrom, windowTo), "Weekly sync", utc("2025-03-13T09:00:00Z")) !=
            nullptr);

    QStringList states;
    for (const CalendarListing& calendar : store_->calendars()) {
        if (calendar.name == "Private" || calendar.name == "Work") {
            states.append(calendar.name + ": " + CalendarListing::stateName(calendar.state));
        }
    }
    QCOMPARE(states, (QStringList{"Private: not included", "Work: open"}));
}

void EdsCalendarStoreTest::settingSwitchesTheDesktopCalendarsOff() {
    QVERIFY(!readWeeks().isEmpty());
    QCOMPARE(store_->accessStatus(), CalendarAccessStatus::fullAccess);
    QSignalSpy changed(store_.get(), &CalendarStore::changed);

    settings_.setDesktopCalendars(false);
    QVERIFY(store_->events(windowFrom, windowTo).isEmpty());
    QVERIFY(store_->calendars().isEmpty());
    QCOMPARE(store_->accessStatus(), CalendarAccessStatus::denied);
    QVERIFY(changed.wait(3000));

    settings_.setDesktopCalendars(true);
    QVERIFY(findEvent(readWeeks(), "Weekly sync", utc("2025-03-13T09:00:00Z")) != nullptr);
    QCOMPARE(store_->accessStatus(), CalendarAccessStatus::fullAccess);
}

void EdsCalendarStoreTest::excludedCalendarIsLeftOutUntilIncludedAgain() {
    const Instant sync = utc("2025-03-13T09:00:00Z");
    QVERIFY(findEvent(readWeeks(), "Weekly sync", sync) != nullptr);
    const auto workListing = [this]() -> std::optional<CalendarListing> {
        for (const CalendarListing& calendar : store_->calendars()) {
            if (calendar.identifier == workCalendar_) {
                return calendar;
            }
        }
        return std::nullopt;
    };
    QVERIFY(workListing().has_value());
    QVERIFY(workListing()->included);

    QSignalSpy changed(store_.get(), &CalendarStore::changed);
    settings_.setExcludedDesktopCalendars({workCalendar_});
    QVERIFY(changed.wait(10000));
    QVERIFY(findEvent(store_->events(windowFrom, windowTo), "Weekly sync", sync) == nullptr);
    QVERIFY(workListing().has_value());
    QCOMPARE(workListing()->included, false);
    QCOMPARE(workListing()->state, CalendarListing::State::notIncluded);

    // Including it again brings it back open: the desktop's own selection was left as it was.
    settings_.setExcludedDesktopCalendars({});
    QVERIFY(changed.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(findEvent(store_->events(windowFrom, windowTo), "Weekly sync", sync) != nullptr,
                             10000);
    QCOMPARE(workListing()->state, CalendarListing::State::open);
}

void EdsCalendarStoreTest::calendarsCommandListsThem() {
    QTemporaryDir home;
    QProcessEnvironment environment = sandbox_->environment();
    environment.insert("XDG_CONFIG_HOME", home.path());
    const WendrelRun result = runWendrel({"calendars", "--json"}, environment, {}, 30000);
    QCOMPARE(result.exitCode, 0);
    const QJsonObject listing = result.json();
    QCOMPARE(listing["desktopCalendars"].toBool(), true);
    QStringList rows;
    for (const QJsonValue& value : listing["calendars"].toArray()) {
        const QJsonObject calendar = value.toObject();
        if (calendar["name"] == "Work" || calendar["name"] == "Private") {
            rows.append(QStringList{calendar["origin"].toString(), calendar["account"].toString(),
                                    calendar["name"].toString(), calendar["included"].toBool() ? "yes" : "no",
                                    calendar["state"].toString()}
                            .join('|'));
        }
    }
    QCOMPARE(rows, (QStringList{"desktop|On This Computer|Private|no|not included",
                                "desktop|On This Computer|Work|yes|open"}));
}

void EdsCalendarStoreTest::withoutTheServerOnlyFilesAreRead_data() {
    QTest::addColumn<bool>("withBus");
    QTest::newRow("a bus without the server") << true;
    QTest::newRow("no bus at all") << false;
}

void EdsCalendarStoreTest::withoutTheServerOnlyFilesAreRead() {
    QFETCH(bool, withBus);
    EdsSandbox busOnly(false);
    QVERIFY2(busOnly.isRunning(), qPrintable(busOnly.errorText()));
    QProcessEnvironment environment = busOnly.environment();
    if (!withBus) {
        environment.insert("DBUS_SESSION_BUS_ADDRESS",
                           "unix:path=" + busOnly.environment().value("XDG_RUNTIME_DIR") + "/no-bus");
    }
    QTemporaryDir home;
    QDir(home.path()).mkpath("Wendrel");
    QSettings user(home.path() + "/Wendrel/Wendrel.conf", QSettings::IniFormat);
    user.setValue("calendarSources", QStringList{Fixtures::path("calendars/recurring.ics")});
    user.sync();
    environment.insert("XDG_CONFIG_HOME", home.path());

    QElapsedTimer elapsed;
    elapsed.start();
    const WendrelRun status =
        runWendrel({"status", "--at", "2027-03-15T10:29:00Z", "--json"}, environment, {}, 15000);
    QCOMPARE(status.exitCode, 0);
    QCOMPARE(status.json()["level"].toString(), "warning");
    // One line says that the desktop's calendars are missing.
    QCOMPARE(status.err.count('\n'), 1);
    QVERIFY2(status.err.contains("Evolution Data Server"), status.err.constData());

    const WendrelRun calendars = runWendrel({"calendars", "--json"}, environment, {}, 15000);
    QCOMPARE(calendars.exitCode, 0);
    const QJsonArray listed = calendars.json()["calendars"].toArray();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0].toObject()["origin"].toString(), "file");
    QCOMPARE(listed[0].toObject()["state"].toString(), "open");
    QVERIFY2(elapsed.elapsed() < 10000, "reading without the server must not wait for it");
    QVERIFY(busOnly.stop().isEmpty());
}

QTEST_GUILESS_MAIN(EdsCalendarStoreTest)
#include "tst_edscalendarstore.moc"
