#include "calendar/CombinedCalendarStore.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "calendar/thunderbird/ThunderbirdCalendarStore.h"
#include "calendar/thunderbird/ThunderbirdDatabase.h"
#include "calendar/thunderbird/ThunderbirdFixture.h"
#include "calendar/thunderbird/ThunderbirdProfiles.h"
#include "common/Settings.h"
#include "support/WendrelProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sqlite3.h>

namespace {

const QString profileFolder = QStringLiteral("abcd1234.default-release");

Instant at(const char* iso) {
    return *Instant::parseIso(QString::fromLatin1(iso));
}

// "title start" per occurrence that is not all day, by start, instants in UTC.
QStringList timed(QList<CalendarEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return *a.start < *b.start; });
    QStringList lines;
    for (const CalendarEvent& event : events) {
        if (!event.isAllDay) {
            lines.append(event.title.value_or(QString()) + QLatin1Char(' ') + event.start->toIsoUtc());
        }
    }
    return lines;
}

const CalendarEvent* titled(const QList<CalendarEvent>& events, const QString& title) {
    const auto found = std::find_if(events.cbegin(), events.cend(),
                                    [&](const CalendarEvent& event) { return event.title == title; });
    return found == events.cend() ? nullptr : &*found;
}

const CalendarListing* listed(const QList<CalendarListing>& listings, const QString& name) {
    const auto found = std::find_if(listings.cbegin(), listings.cend(),
                                    [&](const CalendarListing& listing) { return listing.name == name; });
    return found == listings.cend() ? nullptr : &*found;
}

bool waitUntilSettled(ThunderbirdCalendarStore& store) {
    return QTest::qWaitFor([&store] { return store.isSettled(); }, 10000);
}

} // namespace

class ThunderbirdCalendarStoreTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsEachSchemaVersion_data();
    void readsEachSchemaVersion();
    void refusesNewerSchema();
    void readsWhileThunderbirdWritesAndFollowsItsChanges();
    void findsProfilesInsideHomeOnly_data();
    void findsProfilesInsideHomeOnly();
    void readsNothingUntilSwitchedOn();
    void leavesOutExcludedCalendars();
    void eventInThunderbirdAndInAFileShowsOnce();
    void calendarsAndStatusCommandsReadThem();
    void storedTextStaysInItsPlace();
    void readsAtMostTheirLimitOfEvents();

private:
    // A profile in ~/.thunderbird with the standard calendars' prefs; returns its folder.
    QString makeProfile();
    QString databasePath() const {
        return home_->filePath(QStringLiteral(".thunderbird/") + profileFolder +
                               QStringLiteral("/calendar-data/local.sqlite"));
    }

    std::unique_ptr<QTemporaryDir> home_;
    MemorySettings settings_;
    QStringList log_;
    std::unique_ptr<ThunderbirdCalendarStore> makeStore() {
        return std::make_unique<ThunderbirdCalendarStore>(
            settings_, [this](const QString& line) { log_.append(line); }, home_->path());
    }
};

void ThunderbirdCalendarStoreTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    log_.clear();
    settings_.setThunderbirdCalendars(true);
    settings_.setExcludedThunderbirdCalendars({});
    settings_.setCalendarAccessGranted(true);
    settings_.setCalendarSources({});
}

QString ThunderbirdCalendarStoreTest::makeProfile() {
    const QString profile =
        ThunderbirdFixture::writeProfiles(home_->filePath(QStringLiteral(".thunderbird")), {profileFolder});
    ThunderbirdFixture::writePrefs(profile, ThunderbirdFixture::standardPrefs());
    return profile;
}

void ThunderbirdCalendarStoreTest::readsEachSchemaVersion_data() {
    QTest::addColumn<int>("schemaVersion");
    QTest::addColumn<bool>("wal");
    QTest::addColumn<QString>("database");
    // Version 22 is what Thunderbird 68 and 78 wrote (2019-2021); 23 is every version since. Older
    // versions kept the offline copies of network calendars in cache.sqlite.
    QTest::newRow("schema 22") << 22 << false << "local.sqlite";
    QTest::newRow("schema 22, cache.sqlite") << 22 << false << "cache.sqlite";
    QTest::newRow("schema 23") << 23 << false << "local.sqlite";
    QTest::newRow("schema 23, write-ahead log") << 23 << true << "local.sqlite";
}

void ThunderbirdCalendarStoreTest::readsEachSchemaVersion() {
    QFETCH(int, schemaVersion);
    QFETCH(bool, wal);
    QFETCH(QString, database);
    makeProfile();
    QVERIFY(ThunderbirdFixture::writeStandardCalendars(
        QFileInfo(databasePath()).dir().filePath(database), schemaVersion, wal));
    auto store = makeStore();
    QVERIFY(waitUntilSettled(*store));
    QVERIFY2(log_.isEmpty(), qPrintable(log_.join('\n')));

    const QList<CalendarEvent> events = store->events(at("2025-03-16T00:00:00Z"), at("2025-04-30T00:00:00Z"));
    // Ten o'clock in Berlin is 09:00 UTC before the clocks change on 30 March and 08:00 after; 24 March
    // is removed and 7 April moved to 11:00 on the 8th. The calendar switched off in Thunderbird and the
    // record deleted offline are not read.
    QCOMPARE(timed(events), QStringList({
                                "Team sync 2025-03-17T09:00:00Z",
                                "Standup 2025-03-18T08:30:00Z",
                                "Vendor pitch 2025-03-18T14:00:00Z",
                                "Review 2025-03-19T09:00:00Z",
                                "Team sync 2025-03-31T08:00:00Z",
                                "Team sync (moved) 2025-04-08T09:00:00Z",
                                "Team sync 2025-04-14T08:00:00Z",
                                "Team sync 2025-04-21T08:00:00Z",
                            }));

    const CalendarEvent* sync = titled(events, QStringLiteral("Team sync"));
    QVERIFY(sync);
    QCOMPARE(sync->location, QStringLiteral("Room 1, east wing"));
    QCOMPARE(sync->url, QUrl(QStringLiteral("https://meet.example.com/team")));
    // Text that looks like calendar lines stays text.
    QCOMPARE(sync->notes, QStringLiteral("Agenda:\nEND:VEVENT\nBEGIN:VEVENT; notes"));

    // The profile's identity is the user, whatever the case of the address.
    const CalendarEvent* pitch = titled(events, QStringLiteral("Vendor pitch"));
    QVERIFY(pitch && pitch->attendees);
    const auto me = std::find_if(pitch->attendees->cbegin(), pitch->attendees->cend(),
                                 [](const CalendarAttendee& attendee) { return attendee.isCurrentUser; });
    QVERIFY(me != pitch->attendees->cend());
    QCOMPARE(me->status, ParticipantStatus::declined);

    QCOMPARE(titled(events, QStringLiteral("Review"))->status, EventStatus::cancelled);

    const CalendarEvent* offsite = titled(events, QStringLiteral("Offsite"));
    QVERIFY(offsite);
    QVERIFY(offsite->isAllDay);
    QCOMPARE(*offsite->start,
             Instant::fromDateTime(QDateTime(QDate(2025, 3, 20), QTime(0, 0), Qt::LocalTime)));

    const QList<CalendarListing> calendars = store->calendars();
    QCOMPARE(calendars.size(), 4);
    // Thunderbird's own order.
    QCOMPARE(calendars.at(0).name, QStringLiteral("Team \"Core\""));
    QCOMPARE(calendars.at(1).name, QStringLiteral("Work"));
    const CalendarListing* work = listed(calendars, QStringLiteral("Work"));
    QCOMPARE(work->origin, CalendarListing::Origin::thunderbird);
    QCOMPARE(work->identifier, profileFolder + QStringLiteral("/work"));
    QCOMPARE(work->account, QStringLiteral("Thunderbird (default-release)"));
    QCOMPARE(work->color, QStringLiteral("#3366cc"));
    QCOMPARE(work->state, CalendarListing::State::open);
    QVERIFY(work->included);
    QCOMPARE(listed(calendars, QStringLiteral("Old"))->state, CalendarListing::State::notIncluded);
    const CalendarListing* remote = listed(calendars, QStringLiteral("Remote"));
    QCOMPARE(remote->state, CalendarListing::State::failed);
    QVERIFY2(remote->problem.contains(QLatin1String("offline")), qPrintable(remote->problem));
    QCOMPARE(store->accessStatus(), CalendarAccessStatus::fullAccess);
}

void ThunderbirdCalendarStoreTest::refusesNewerSchema() {
    makeProfile();
    QVERIFY(ThunderbirdFixture::writeStandardCalendars(databasePath(), 24));
    auto store = makeStore();
    QVERIFY(waitUntilSettled(*store));

    QVERIFY(store->events(at("2025-03-16T00:00:00Z"), at("2025-04-30T00:00:00Z")).isEmpty());
    QCOMPARE(log_.size(), 1);
    QVERIFY2(log_.first().contains(QLatin1String("schema version 24")), qPrintable(log_.first()));
    QVERIFY2(log_.first().contains(QLatin1String("~/.thunderbird/")), qPrintable(log_.first()));
    const CalendarListing* work = listed(store->calendars(), QStringLiteral("Work"));
    QCOMPARE(work->state, CalendarListing::State::failed);
    QVERIFY(work->problem.contains(QLatin1String("schema version 24")));
    QCOMPARE(store->accessStatus(), CalendarAccessStatus::denied);
}

void ThunderbirdCalendarStoreTest::readsWhileThunderbirdWritesAndFollowsItsChanges() {
    makeProfile();
    QVERIFY(ThunderbirdFixture::writeStandardCalendars(databasePath(), 23, true));
    QProcess thunderbird;
    thunderbird.start(QStringLiteral(WENDREL_THUNDERBIRD_WRITER), {databasePath()});
    QVERIFY(thunderbird.waitForStarted());
    QVERIFY(thunderbird.waitForReadyRead(10000));
    QCOMPARE(thunderbird.readLine().trimmed(), QByteArray("holding"));

    // The writer holds its write transaction: the read neither waits for it nor sees its change.
    auto store = makeStore();
    QVERIFY(waitUntilSettled(*store));
    const Instant from = at("2025-03-16T00:00:00Z");
    const Instant to = at("2025-04-30T00:00:00Z");
    QVERIFY2(log_.isEmpty(), qPrintable(log_.join('\n')));
    QVERIFY(titled(store->events(from, to), QStringLiteral("Team sync")));
    QVERIFY(!titled(store->events(from, to), QStringLiteral("Added while open")));

    QSignalSpy changed(store.get(), &CalendarStore::changed);
    thunderbird.write("commit\n");
    QVERIFY(thunderbird.waitForReadyRead(10000));
    QCOMPARE(thunderbird.readLine().trimmed(), QByteArray("committed"));
    // Still open in Thunderbird, the change is in its log file only.
    QVERIFY(QFile::exists(databasePath() + QStringLiteral("-wal")));
    QTRY_VERIFY_WITH_TIMEOUT(titled(store->events(from, to), QStringLiteral("Added while open")), 8000);
    QVERIFY(!changed.isEmpty());
    QVERIFY(titled(store->events(from, to), QStringLiteral("Team sync")));

    thunderbird.closeWriteChannel();
    QVERIFY(thunderbird.waitForFinished(10000));
    QCOMPARE(thunderbird.exitCode(), 0);
}

void ThunderbirdCalendarStoreTest::findsProfilesInsideHomeOnly_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("installation");
    QTest::addColumn<bool>("found");
    QTest::newRow("relative") << ".thunderbird"
                              << "abcd.default-release"
                              << "Thunderbird" << true;
    QTest::newRow("Flatpak") << ".var/app/org.mozilla.Thunderbird/.thunderbird"
                             << "abcd.default"
                             << "Flatpak" << true;
    QTest::newRow("Snap") << "snap/thunderbird/common/.thunderbird"
                          << "abcd.default"
                          << "Snap" << true;
    QTest::newRow("absolute, in the home folder") << ".thunderbird"
                                                  << "HOME/Profiles/mine"
                                                  << "Thunderbird" << true;
    QTest::newRow("relative, out of the home folder") << ".thunderbird"
                                                      << "../../../../../../../tmp"
                                                      << "" << false;
    QTest::newRow("absolute, out of the home folder") << ".thunderbird"
                                                      << "OUTSIDE"
                                                      << "" << false;
    QTest::newRow("link out of the home folder") << ".thunderbird"
                                                 << "escape"
                                                 << "" << false;
    QTest::newRow("missing") << ".thunderbird"
                             << "HOME/nothing-here"
                             << "" << false;
}

void ThunderbirdCalendarStoreTest::findsProfilesInsideHomeOnly() {
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(QString, installation);
    QFETCH(bool, found);
    QTemporaryDir outside;
    const QString rootFolder = home_->filePath(root);
    QDir().mkpath(rootFolder);
    if (path == QLatin1String("OUTSIDE")) {
        path = outside.path();
    } else if (path == QLatin1String("escape")) {
        QVERIFY(QFile::link(outside.path(), QDir(rootFolder).filePath(path)));
    } else if (path.startsWith(QLatin1String("HOME/"))) {
        path = home_->filePath(path.mid(5));
        if (!path.endsWith(QLatin1String("nothing-here"))) {
            QDir().mkpath(path);
        }
    }
    ThunderbirdFixture::writeProfiles(rootFolder, {path});
    const QList<ThunderbirdProfile> profiles = ThunderbirdProfiles::find(home_->path());
    QCOMPARE(profiles.size(), found ? 1 : 0);
    if (found) {
        QCOMPARE(profiles.first().installation, installation);
        QCOMPARE(profiles.first().name, QStringLiteral("default-release"));
        QVERIFY(profiles.first().folder.startsWith(QFileInfo(home_->path()).canonicalFilePath() + '/'));
    }
}

void ThunderbirdCalendarStoreTest::readsNothingUntilSwitchedOn() {
    makeProfile();
    // A database the store would complain about, were it read.
    QVERIFY(ThunderbirdFixture::writeStandardCalendars(databasePath(), 24));
    settings_.setThunderbirdCalendars(false);
    auto store = makeStore();
    QVERIFY(waitUntilSettled(*store));
    QVERIFY(store->events(at("2025-03-16T00:00:00Z"), at("2025-04-30T00:00:00Z")).isEmpty());
    QVERIFY(log_.isEmpty());
    const QList<CalendarListing> calendars = store->calendars();
    QCOMPARE(calendars.size(), 4);
    for (const CalendarListing& listing : calendars) {
        QCOMPARE(listing.state, CalendarListing::State::switchedOff);
        QVERIFY(!listing.included);
    }
    QCOMPARE(store->accessStatus(), CalendarAccessStatus::notDetermined);

    settings_.setThunderbirdCalendars(true);
    QVERIFY(waitUntilSettled(*store));
    QCOMPARE(log_.size(), 1);
}

void ThunderbirdCalendarStoreTest::leavesOutExcludedCalendars() {
    makeProfile();
    QVERIFY(ThunderbirdFixture::writeStandardCalendars(databasePath(), 23));
    auto store = makeStore();
    QVERIFY(waitUntilSettled(*store));
    const Instant from = at("2025-03-18T00:00:00Z");
    const Instant to = at("2025-03-19T00:00:00Z");
    QVERIFY(titled(store->events(from, to), QStringLiteral("Standup")));

    QSignalSpy changed(store.get(), &CalendarStore::changed);
    settings_.setExcludedThunderbirdCalendars({profileFolder + QStringLiteral("/team")});
    QCOMPARE(changed.size(), 1);
    QVERIFY(!titled(store->events(from, to), QStringLiteral("Standup")));
    QVERIFY(titled(store->events(from, to), QStringLiteral("Vendor pitch")));
    const CalendarListing* team = listed(store->calendars(), QStringLiteral("Team \"Core\""));
    QCOMPARE(team->state, CalendarListing::State::notIncluded);
    QVERIFY(!team->included);
}

void ThunderbirdCalendarStoreTest::eventInThunderbirdAndInAFileShowsOnce() {
    makeProfile();
    QVERIFY(ThunderbirdFixture::writeStandardCalendars(databasePath(), 23));
    const QString file = home_->filePath(QStringLiteral("invitations.ics"));
    QFile ics(file);
    QVERIFY(ics.open(QIODevice::WriteOnly));
    ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
              "UID:pitch@vendor.example\r\nDTSTART:20250318T140000Z\r\nDTEND:20250318T150000Z\r\n"
              "SUMMARY:Vendor pitch\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ics.close();
    settings_.setCalendarSources({file});

    std::vector<std::unique_ptr<CalendarStore>> stores;
    QTemporaryDir cache;
    stores.push_back(std::make_unique<IcsCalendarStore>(settings_, nullptr, cache.path()));
    stores.push_back(makeStore());
    auto* thunderbird = static_cast<ThunderbirdCalendarStore*>(stores.back().get());
    CombinedCalendarStore combined(std::move(stores));
    QVERIFY(waitUntilSettled(*thunderbird));

    const QList<CalendarEvent> events =
        combined.events(at("2025-03-18T00:00:00Z"), at("2025-03-19T00:00:00Z"));
    QCOMPARE(std::count_if(
                 events.cbegin(), events.cend(),
                 [](const CalendarEvent& event) { return event.title == QStringLiteral("Vendor pitch"); }),
             1);
    QVERIFY(titled(events, QStringLiteral("Standup")));
}

void ThunderbirdCalendarStoreTest::calendarsAndStatusCommandsReadThem() {
    makeProfile();
    QVERIFY(ThunderbirdFixture::writeStandardCalendars(databasePath(), 23));
    QProcessEnvironment environment;
    environment.insert("HOME", home_->path());
    environment.insert("XDG_CONFIG_HOME", home_->filePath("config"));
    environment.insert("XDG_CACHE_HOME", home_->filePath("cache"));
    environment.insert("TZ", "Europe/Berlin");
    // No desktop calendars to wait for.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home_->filePath("no-bus"));
    const auto rows = [](const WendrelRun& run) {
        QStringList lines;
        for (const QJsonValue& value : run.json()["calendars"].toArray()) {
            const QJsonObject calendar = value.toObject();
            if (calendar["origin"] == "thunderbird") {
                lines.append(QStringList{
                    calendar["account"].toString(), calendar["name"].toString(), calendar["color"].toString(),
                    calendar["included"].toBool() ? "yes" : "no", calendar["state"].toString()}
                                 .join('|'));
            }
        }
        return lines;
    };

    const WendrelRun before = runWendrel({"calendars", "--json"}, environment, {}, 30000);
    QCOMPARE(before.exitCode, 0);
    QCOMPARE(before.json()["thunderbirdCalendars"].toBool(), false);
    QCOMPARE(rows(before), QStringList({"Thunderbird (default-release)|Team \"Core\"||no|switched off",
                                        "Thunderbird (default-release)|Work|#3366cc|no|switched off",
                                        "Thunderbird (default-release)|Old||no|switched off",
                                        "Thunderbird (default-release)|Remote||no|switched off"}));

    QCOMPARE(runWendrel({"settings", "set", "thunderbirdCalendars", "true"}, environment).exitCode, 0);
    const WendrelRun after = runWendrel({"calendars", "--json"}, environment, {}, 30000);
    QCOMPARE(after.exitCode, 0);
    QCOMPARE(rows(after), QStringList({"Thunderbird (default-release)|Team \"Core\"||yes|open",
                                       "Thunderbird (default-release)|Work|#3366cc|yes|open",
                                       "Thunderbird (default-release)|Old||yes|not included",
                                       "Thunderbird (default-release)|Remote||yes|failed"}));
    const WendrelRun text = runWendrel({"calendars"}, environment, {}, 30000);
    QVERIFY2(text.out.contains("Thunderbird (default-release)  Work"), text.out.constData());

    // Ten to ten in Berlin on the Monday after the clocks changed: the weekly meeting is next.
    const WendrelRun status =
        runWendrel({"status", "--at", "2025-03-31T07:50:00Z", "--json"}, environment, {}, 30000);
    QCOMPARE(status.exitCode, 0);
    const QJsonObject next = status.json()["upcoming"].toArray().first().toObject();
    QCOMPARE(next["title"].toString(), QStringLiteral("Team sync"));
    QCOMPARE(next["start"].toString(), QStringLiteral("2025-03-31T08:00:00Z"));
}

void ThunderbirdCalendarStoreTest::storedTextStaysInItsPlace() {
    makeProfile();
    sqlite3* db = ThunderbirdFixture::createDatabase(databasePath(), 23, false);
    QVERIFY(db);
    const QDateTime start(QDate(2025, 3, 18), QTime(10, 0), Qt::UTC);
    ThunderbirdFixture::Event event;
    event.calendarId = "work";
    event.id = "hostile@example.com";
    event.title = "Line one\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:Forged";
    event.start = start;
    event.end = start.addSecs(3600);
    event.zone = "Nowhere/Unknown";
    event.status = "X-NOT-A-STATUS";
    QVERIFY(ThunderbirdFixture::insertEvent(db, event));
    // Rows that are not what their table holds, or that carry a second property, are left out.
    QVERIFY(ThunderbirdFixture::insertAttendee(db, "work", event.id, std::nullopt,
                                               "ATTENDEE:mailto:a@example.com\r\nRRULE:FREQ=DAILY"));
    QVERIFY(ThunderbirdFixture::insertAttendee(db, "work", event.id, std::nullopt, "RRULE:FREQ=DAILY"));
    QVERIFY(ThunderbirdFixture::insertRecurrence(db, "work", event.id, "SUMMARY:Not a rule"));
    QVERIFY(ThunderbirdFixture::insertAttendee(db, "work", event.id, std::nullopt,
                                               "ATTENDEE;PARTSTAT=ACCEPTED:mailto:b@example.com"));
    QVERIFY(ThunderbirdFixture::insertProperty(db, "work", event.id, "URL", "https://a.example\r\nX-EVIL:1"));
    QVERIFY(ThunderbirdFixture::insertProperty(db, "other", event.id, "LOCATION", "Another calendar's row"));
    sqlite3_close(db);
    ThunderbirdFixture::writePrefs(
        home_->filePath(".thunderbird/" + profileFolder),
        {R"("calendar.registry.work.name", "Work")", R"("calendar.registry.work.type", "storage")"});
    auto store = makeStore();
    QVERIFY(waitUntilSettled(*store));

    const QList<CalendarEvent> events =
        store->events(Instant::fromDateTime(start.addDays(-1)), Instant::fromDateTime(start.addDays(3)));
    QCOMPARE(events.size(), 1);
    const CalendarEvent& read = events.first();
    QVERIFY(read.title);
    // iCalendar text keeps line breaks, not carriage returns.
    QCOMPARE(*read.title, QString(event.title).remove(QLatin1Char('\r')));
    // An unknown zone keeps the instant.
    QCOMPARE(*read.start, Instant::fromDateTime(start));
    QVERIFY(!read.url);
    QVERIFY(!read.location);
    QVERIFY(read.attendees);
    QCOMPARE(read.attendees->size(), 1);
    QCOMPARE(read.attendees->first().address, QStringLiteral("mailto:b@example.com"));
}

void ThunderbirdCalendarStoreTest::readsAtMostTheirLimitOfEvents() {
    makeProfile();
    sqlite3* db = ThunderbirdFixture::createDatabase(databasePath(), 23, false);
    QVERIFY(db);
    QVERIFY(ThunderbirdFixture::execute(db, "BEGIN"));
    const QDateTime first(QDate(2025, 3, 18), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < ThunderbirdDatabase::mostEvents + 10; ++i) {
        ThunderbirdFixture::Event event;
        event.calendarId = "work";
        event.id = QStringLiteral("event-%1").arg(i);
        event.title = QStringLiteral("Event %1").arg(i);
        event.start = first.addSecs(60 * i);
        event.end = event.start.addSecs(30);
        QVERIFY(ThunderbirdFixture::insertEvent(db, event));
    }
    QVERIFY(ThunderbirdFixture::execute(db, "COMMIT"));
    sqlite3_close(db);
    ThunderbirdFixture::writePrefs(home_->filePath(".thunderbird/" + profileFolder),
                                   ThunderbirdFixture::standardPrefs());
    auto store = makeStore();
    QVERIFY(waitUntilSettled(*store));

    QCOMPARE(store->events(Instant::fromDateTime(first.addDays(-1)), Instant::fromDateTime(first.addDays(30)))
                 .size(),
             ThunderbirdDatabase::mostEvents);
    QCOMPARE(log_.size(), 1);
    QVERIFY2(log_.first().contains(QLatin1String("more events than Wendrel reads")),
             qPrintable(log_.first()));
    QCOMPARE(listed(store->calendars(), "Work")->state, CalendarListing::State::open);
}

QTEST_GUILESS_MAIN(ThunderbirdCalendarStoreTest)
#include "tst_thunderbirdcalendarstore.moc"
