#include "calendar/CalendarMonitor.h"
#include "calendar/CalendarReader.h"
#include "calendar/ics/CalendarSource.h"
#include "calendar/ics/IcsCalendar.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "common/Settings.h"
#include "fakes/FakeClock.h"
#include "support/Fixtures.h"
#include "support/TinyHttpServer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace {

Instant at(const char* iso) {
    return *Instant::parseIso(QString::fromLatin1(iso));
}

QList<CalendarEvent> byStart(QList<CalendarEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return *a.start < *b.start; });
    return events;
}

QList<CalendarEvent> parseFixture(const QString& name, Instant from, Instant to,
                                  const QStringList& addresses = {}) {
    QFile file(Fixtures::path(QStringLiteral("calendars/") + name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot open fixture %s", qPrintable(name));
        return {};
    }
    const auto calendar = IcsCalendar::parse(file.readAll(), name, nullptr);
    return calendar ? byStart(calendar->occurrences(from, to, addresses)) : QList<CalendarEvent>{};
}

// "identifier title start end" per occurrence, instants in UTC.
QStringList describe(const QList<CalendarEvent>& events) {
    QStringList lines;
    for (const CalendarEvent& event : events) {
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(event.identifier, event.title.value_or(QStringLiteral("<none>")),
                              event.start->toIsoUtc(), event.end->toIsoUtc()));
    }
    return lines;
}

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            copyFolder(entry.absoluteFilePath(), to + QLatin1Char('/') + entry.fileName());
        } else {
            QFile::copy(entry.absoluteFilePath(), to + QLatin1Char('/') + entry.fileName());
        }
    }
}

QByteArray singleEvent(const QByteArray& uid, const QByteArray& title, const QByteArray& start) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel tests//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20270201T120000Z\r\nDTSTART:" + start + "\r\nDURATION:PT30M\r\nSUMMARY:" + title +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A calendar of `fillers` past events around one meeting: some megabytes, which take a while to parse.
QByteArray largeCalendar(int fillers, const QByteArray& title, const QByteArray& start) {
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel tests//EN\r\n";
    text.reserve(fillers * 260);
    for (int index = 0; index < fillers; ++index) {
        const QByteArray number = QByteArray::number(index);
        text += "BEGIN:VEVENT\r\nUID:filler-" + number +
                "@example.com\r\nDTSTAMP:20200101T120000Z\r\nDTSTART:2020" +
                QByteArray::number(1 + index % 12).rightJustified(2, '0') + "15T100000Z\r\n" +
                "DURATION:PT30M\r\nSUMMARY:Old meeting number " + number + "\r\nLOCATION:Room " + number +
                "\r\nDESCRIPTION:Notes of a meeting long gone, kept by the "
                "server for no reason\r\nEND:VEVENT\r\n";
    }
    text += "BEGIN:VEVENT\r\nUID:meeting@example.com\r\nDTSTAMP:20270201T120000Z\r\nDTSTART:" + start +
            "\r\nDURATION:PT30M\r\nSUMMARY:" + title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    return text;
}

QStringList titles(const QList<CalendarEvent>& events) {
    QStringList result;
    for (const CalendarEvent& event : byStart(events)) {
        result.append(event.title.value_or(QString()));
    }
    return result;
}

const Instant marchFrom = at("2027-03-01T00:00:00Z");
const Instant marchTo = at("2027-04-06T00:00:00Z");

} // namespace

class IcsCalendarStoreTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir scratch;
    QStringList logLines;

    std::unique_ptr<IcsCalendarStore> storeFor(MemorySettings& settings, const QStringList& sources,
                                               bool consent = true) {
        settings.setList(QString::fromLatin1(IcsCalendarStore::sourcesKey), sources);
        settings.setList(QString::fromLatin1(IcsCalendarStore::userAddressesKey),
                         {QStringLiteral("mailto:me@example.com"), QStringLiteral("me.alias@example.org")});
        settings.setFlag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey), consent);
        logLines.clear();
        return std::make_unique<IcsCalendarStore>(
            settings, [this](const QString& line) { logLines.append(line); },
            scratch.path() + QStringLiteral("/cache"));
    }

    static QString fixture(const QString& name) {
        return Fixtures::path(QStringLiteral("calendars/") + name);
    }

private slots:
    void initTestCase() {
        QVERIFY(scratch.isValid());
        QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("Europe/Berlin"));
    }

    void recurrenceWithExceptions() {
        const QStringList expected{
            "standup@example.com Stand-up 2027-03-01T08:00:00Z 2027-03-01T08:15:00Z",
            "team-sync@example.com Team sync 2027-03-01T09:00:00Z 2027-03-01T09:30:00Z",
            // 8 March is excluded; 15 March was moved to 11:30.
            "team-sync@example.com#20270315T090000Z Team sync (moved) 2027-03-15T10:30:00Z "
            "2027-03-15T11:00:00Z",
            "team-sync@example.com Team sync 2027-03-17T14:00:00Z 2027-03-17T14:30:00Z",
            "team-sync@example.com Team sync 2027-03-22T09:00:00Z 2027-03-22T09:30:00Z",
            // Summer time from 28 March: 10:00 in Berlin is 08:00 UTC.
            "team-sync@example.com Team sync 2027-03-29T08:00:00Z 2027-03-29T08:30:00Z",
            "team-sync@example.com Team sync 2027-04-05T08:00:00Z 2027-04-05T08:30:00Z",
        };
        QCOMPARE(describe(parseFixture("recurring.ics", marchFrom, marchTo)), expected);
    }

    void expansionStaysInsideTheWindow() {
        // The rule has no end; a window years later still yields just its occurrences.
        const auto events =
            parseFixture("recurring.ics", at("2031-06-02T00:00:00Z"), at("2031-06-03T00:00:00Z"));
        QCOMPARE(describe(events),
                 QStringList{"team-sync@example.com Team sync 2031-06-02T08:00:00Z 2031-06-02T08:30:00Z"});
        // An occurrence that overlaps the start of the window is included.
        QCOMPARE(parseFixture("recurring.ics", at("2027-03-22T09:15:00Z"), at("2027-03-22T09:20:00Z")).size(),
                 1);
        QCOMPARE(parseFixture("recurring.ics", at("2027-03-22T09:31:00Z"), at("2027-03-22T10:00:00Z")).size(),
                 0);
    }

    void repeatedQueriesOfOneCalendar() {
        // A calendar keeps what it has expanded; windows in any order give what a fresh read gives.
        QFile file(fixture("recurring.ics"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto calendar = IcsCalendar::parse(file.readAll(), "recurring.ics", nullptr);
        QVERIFY(calendar);
        const auto windows = QList<std::pair<Instant, Instant>>{
            {at("2027-03-20T00:00:00Z"), at("2027-03-23T00:00:00Z")},
            {marchFrom, marchTo},
            {at("2031-06-02T00:00:00Z"), at("2031-06-03T00:00:00Z")},
            {marchFrom, at("2027-03-02T00:00:00Z")},
            {marchFrom, marchTo},
        };
        for (const auto& [from, to] : windows) {
            QCOMPARE(describe(byStart(calendar->occurrences(from, to, {}))),
                     describe(parseFixture("recurring.ics", from, to)));
        }
        QCOMPARE(calendar->occurrences(marchFrom, marchTo, {}).size(), 7);
    }

    void endlessDenseRuleIsCutOff() {
        // Every minute since 2027: far more steps than allowed before a window in 2028.
        QByteArray text = singleEvent("dense@example.com", "Every minute", "20270101T000000Z");
        text.replace("DURATION:PT30M", "DURATION:PT1M\r\nRRULE:FREQ=MINUTELY");
        QStringList lines;
        const auto calendar =
            IcsCalendar::parse(text, "dense.ics", [&](const QString& line) { lines.append(line); });
        QVERIFY(calendar);
        QVERIFY(calendar->occurrences(at("2028-06-01T00:00:00Z"), at("2028-06-02T00:00:00Z"), {}).isEmpty());
        calendar->occurrences(at("2028-06-01T00:00:00Z"), at("2028-06-03T00:00:00Z"), {});
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains("dense.ics"));
        QVERIFY(lines[0].contains("dense@example.com"));
        // Early occurrences are still there.
        QCOMPARE(calendar->occurrences(at("2027-01-01T00:00:00Z"), at("2027-01-01T00:09:30Z"), {}).size(),
                 10);
    }

    void meetingKeysAreStableAcrossReads() {
        // A narrower window and a second read give the same keys for the same occurrences.
        const auto wide =
            CalendarMonitor::meetingsFromEvents(parseFixture("recurring.ics", marchFrom, marchTo));
        const auto narrow = CalendarMonitor::meetingsFromEvents(
            parseFixture("recurring.ics", at("2027-03-15T00:00:00Z"), at("2027-03-16T00:00:00Z")));
        QCOMPARE(narrow.size(), 1);
        QCOMPARE(narrow[0].key, QStringLiteral("team-sync@example.com#20270315T090000Z|1805106600.0"));
        QVERIFY(std::find(wide.begin(), wide.end(), narrow[0]) != wide.end());
        QCOMPARE(narrow[0].title, QStringLiteral("Team sync (moved)"));
        QVERIFY(!narrow[0].joinLink);
    }

    void daylightSavingChange_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("starts");
        QTest::newRow("zone defined in the file")
            << "berlin-dst.ics"
            << "Zoned weekly"
            << QStringList{"2027-03-22T09:00:00Z", "2027-03-29T08:00:00Z", "2027-04-05T08:00:00Z"};
        QTest::newRow("zone known by name only")
            << "berlin-by-name.ics"
            << "Zone by name" << QStringList{"2027-03-23T08:00:00Z", "2027-03-30T07:00:00Z"};
        QTest::newRow("floating time is local time")
            << "berlin-dst.ics"
            << "Floating weekly" << QStringList{"2027-03-24T13:00:00Z", "2027-03-31T12:00:00Z"};
    }

    void daylightSavingChange() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QStringList, starts);
        QStringList found;
        for (const CalendarEvent& event : parseFixture(file, marchFrom, marchTo)) {
            if (event.title == title) {
                found.append(event.start->toIsoUtc());
                QCOMPARE(*event.end - *event.start, title == "Zone by name" ? 1800.0 : 3600.0);
            }
        }
        QCOMPARE(found, starts);
    }

    void invitationsBecomeMeetingsOrNot() {
        MemorySettings settings;
        auto store = storeFor(settings, {fixture("invitations.ics")});
        const QList<CalendarEvent> events = byStart(store->events(marchFrom, marchTo));
        QVERIFY(logLines.isEmpty());

        const auto find = [&](const QString& uid) {
            const auto found = std::find_if(events.begin(), events.end(), [&](const CalendarEvent& event) {
                return event.identifier == uid;
            });
            return found == events.end() ? CalendarEvent{} : *found;
        };
        const CalendarEvent declined = find("declined@example.com");
        QVERIFY(declined.attendees);
        QCOMPARE(declined.attendees->size(), 2);
        QVERIFY(!declined.attendees->at(0).isCurrentUser);
        QVERIFY(declined.attendees->at(1).isCurrentUser);
        QCOMPARE(declined.attendees->at(1).status, ParticipantStatus::declined);
        QCOMPARE(find("unanswered@example.com").attendees->at(0).status, ParticipantStatus::pending);
        QCOMPARE(find("cancelled@example.com").status, EventStatus::cancelled);
        QCOMPARE(find("duration@example.com").status, EventStatus::tentative);
        QVERIFY(!find("cancelled@example.com").attendees);

        const CalendarEvent allDay = find("allday@example.com");
        QVERIFY(allDay.isAllDay);
        QCOMPARE(*allDay.start, at("2027-03-10T00:00:00+01:00"));
        QCOMPARE(*allDay.end, at("2027-03-11T00:00:00+01:00"));

        const CalendarEvent noEnd = find("no-end@example.com");
        QCOMPARE(*noEnd.end, *noEnd.start);
        const CalendarEvent withDuration = find("duration@example.com");
        QCOMPARE(*withDuration.end - *withDuration.start, 2700.0);
        QCOMPARE(find("untitled@example.com").title, std::nullopt);
        QCOMPARE(find("untitled@example.com").url, QUrl("https://meet.google.com/abc-defg-hij"));

        QStringList meetings;
        for (const Meeting& meeting : CalendarMonitor::meetingsFromEvents(events)) {
            meetings.append(meeting.title + (meeting.joinLink ? " [" + meeting.joinLink->title() + "]" : ""));
        }
        QCOMPARE(meetings,
                 (QStringList{"Accepted planning [Join Teams]", "Unanswered invitation",
                              "Untitled meeting [Join Meet]", "Reminder without end", "With a duration"}));
    }

    void userAddressesDecideWhoIsTheUser() {
        MemorySettings settings;
        auto store = storeFor(settings, {fixture("invitations.ics")});
        settings.setList(QString::fromLatin1(IcsCalendarStore::userAddressesKey), {"other@example.com"});
        const auto meetings = CalendarMonitor::meetingsFromEvents(store->events(marchFrom, marchTo));
        QCOMPARE(meetings.first().title, QStringLiteral("Declined budget review"));
    }

    void badInputIsSkippedAlone() {
        MemorySettings settings;
        auto store =
            storeFor(settings, {fixture("not-a-calendar.ics"), fixture("bad-event.ics"),
                                fixture("missing.ics"), fixture("recurring.ics"), "ftp://example.com/x.ics"});
        QCOMPARE(store->readableSourceCount(), 2);
        const QStringList found = titles(store->events(marchFrom, marchTo));
        QVERIFY(found.contains("Fine event"));
        QVERIFY(found.contains("Team sync (moved)"));
        QVERIFY(!found.contains("Broken start"));
        QVERIFY(!found.contains("No start at all"));

        // One line per bad source, each naming it, however often the calendar is read.
        store->events(marchFrom, marchTo);
        store->readableSourceCount();
        QCOMPARE(logLines.size(), 4);
        const auto mentions = [&](const QString& text) {
            return std::count_if(logLines.begin(), logLines.end(),
                                 [&](const QString& line) { return line.contains(text); });
        };
        QCOMPARE(mentions("not-a-calendar.ics"), 1);
        QCOMPARE(mentions("bad-event.ics"), 1);
        QCOMPARE(mentions("missing.ics"), 1);
        QCOMPARE(mentions("ftp://example.com/x.ics"), 1);
        QVERIFY(logLines.filter("bad-event.ics").first().contains("broken@example.com"));
        for (const QString& line : logLines) {
            QVERIFY2(line.startsWith("Wendrel: calendar "), qPrintable(line));
        }
    }

    void vdirFolder() {
        MemorySettings settings;
        auto store = storeFor(settings, {fixture("vdir")});
        QCOMPARE(titles(store->events(marchFrom, marchTo)), (QStringList{"Work 1", "Work 2", "Dentist"}));
        QCOMPARE(store->readableSourceCount(), 1);
        QVERIFY(logLines.isEmpty());
    }

    void watchedFilesAndFoldersSignalChanges() {
        const QString folder = scratch.path() + QStringLiteral("/watched-vdir");
        copyFolder(fixture("vdir"), folder);
        const QString single = scratch.path() + QStringLiteral("/single.ics");
        QVERIFY(writeFile(single, singleEvent("single@example.com", "Before", "20270310T080000Z")));

        MemorySettings settings;
        auto store = storeFor(settings, {folder, single});
        QCOMPARE(titles(store->events(marchFrom, marchTo)),
                 (QStringList{"Work 1", "Work 2", "Before", "Dentist"}));
        QSignalSpy changed(store.get(), &CalendarStore::changed);

        QVERIFY(writeFile(single, singleEvent("single@example.com", "After", "20270310T083000Z")));
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 5000);
        QVERIFY(titles(store->events(marchFrom, marchTo)).contains("After"));

        changed.clear();
        QVERIFY(writeFile(folder + "/personal/gym.ics",
                          singleEvent("gym@example.com", "Gym", "20270310T180000Z")));
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 5000);
        QVERIFY(titles(store->events(marchFrom, marchTo)).contains("Gym"));

        changed.clear();
        QVERIFY(QFile::remove(folder + "/work/event-1.ics"));
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 5000);
        QVERIFY(!titles(store->events(marchFrom, marchTo)).contains("Work 1"));

        changed.clear();
        settings.setList(QString::fromLatin1(IcsCalendarStore::sourcesKey), {single});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(titles(store->events(marchFrom, marchTo)), QStringList{"After"});
    }

    void monitorFollowsFileChanges() {
        const QString path = scratch.path() + QStringLiteral("/monitored.ics");
        QVERIFY(writeFile(path, singleEvent("monitored@example.com", "First title", "20270310T090100Z")));
        MemorySettings settings;
        auto store = storeFor(settings, {path});
        const Instant now = at("2027-03-10T09:00:00Z");
        FakeClock clock(now);
        CalendarMonitor monitor(*store, clock);
        QVERIFY(monitor.checkExistingAccess());
        QCOMPARE(monitor.evaluate(now).meeting->title, QStringLiteral("First title"));

        // Within the 30-second throttle, the change of the file alone makes the monitor read again.
        QSignalSpy changed(store.get(), &CalendarStore::changed);
        QVERIFY(writeFile(path, singleEvent("monitored@example.com", "New title", "20270310T090100Z")));
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 5000);
        const AlertDecision decision = monitor.evaluate(now + 5);
        QCOMPARE(decision.meeting->title, QStringLiteral("New title"));
        QCOMPARE(decision.meeting->key, QStringLiteral("monitored@example.com|1804669260.0"));
    }

    // The tray program reads in the background: while a changed large file is parsed, the monitor's thread
    // goes on ticking, and the changed meeting alerts once the file has been read.
    void monitorReadsALargeChangedFileInTheBackground() {
        const QString path = scratch.path() + QStringLiteral("/large.ics");
        QVERIFY(writeFile(path, largeCalendar(40000, "First title", "20270310T090100Z")));
        QVERIFY(QFileInfo(path).size() > 8 * 1000 * 1000);
        MemorySettings settings;
        auto store = storeFor(settings, {path});
        const Instant now = at("2027-03-10T09:00:00Z");
        FakeClock clock(now);
        CalendarReader reader(*store);
        CalendarMonitor monitor(*store, clock);
        monitor.readInBackground(reader);
        QVERIFY(monitor.checkExistingAccess());
        QSignalSpy arrived(&monitor, &CalendarMonitor::meetingsChanged);
        monitor.evaluate(now);
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 30000);
        QCOMPARE(monitor.evaluate(now).meeting->title, QStringLiteral("First title"));

        QSignalSpy changed(store.get(), &CalendarStore::changed);
        QVERIFY(writeFile(path, largeCalendar(40001, "Moved", "20270310T090130Z")));
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 5000);
        int ticks = 0;
        int ticksWhileReading = 0;
        QTimer tick;
        tick.setInterval(1);
        connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            monitor.evaluate(now + 1);
            if (monitor.isReading()) {
                ++ticksWhileReading;
                // The settings change meanwhile, as the user edits them.
                settings.setList(QString::fromLatin1(IcsCalendarStore::userAddressesKey),
                                 {QStringLiteral("mailto:me%1@example.com").arg(ticks)});
            }
        });
        tick.start();
        QTRY_VERIFY_WITH_TIMEOUT(monitor.meetings().size() == 1 && monitor.meetings().at(0).title == "Moved",
                                 30000);
        tick.stop();
        QVERIFY2(ticksWhileReading >= 2, qPrintable(QString::number(ticksWhileReading)));
        const AlertDecision decision = monitor.evaluate(now + 2);
        QCOMPARE(decision.level, AlertLevel::warning);
        QCOMPARE(decision.meeting->start, at("2027-03-10T09:01:30Z"));
        QVERIFY2(logLines.isEmpty(), qPrintable(logLines.join(QLatin1Char('\n'))));
    }

    void access() {
        MemorySettings settings;
        auto store = storeFor(settings, {fixture("not-a-calendar.ics")}, false);
        QCOMPARE(store->accessStatus(), CalendarAccessStatus::notDetermined);
        std::optional<bool> answer;
        store->requestAccess([&](bool granted) { answer = granted; });
        QCOMPARE(answer, false);
        QVERIFY(settings.flag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey)));
        QCOMPARE(store->accessStatus(), CalendarAccessStatus::denied);

        settings.setList(QString::fromLatin1(IcsCalendarStore::sourcesKey),
                         {fixture("not-a-calendar.ics"), fixture("recurring.ics")});
        QCOMPARE(store->accessStatus(), CalendarAccessStatus::fullAccess);
        answer.reset();
        store->requestAccess([&](bool granted) { answer = granted; });
        QCOMPARE(answer, true);
    }

    void subscriptionLink() {
        TinyHttpServer server;
        server.body = singleEvent("feed@example.com", "From the feed", "20270310T080000Z");
        const QString link = server.url("/calendar.ics?token=s3cret");
        const QString cacheFolder = scratch.path() + QStringLiteral("/cache");
        MemorySettings settings;
        {
            auto store = storeFor(settings, {link}, false);
            QCOMPARE(server.requests, 0);
            // Asking for access fetches the link and answers once it is there.
            std::optional<bool> answer;
            store->requestAccess([&](bool granted) { answer = granted; });
            QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
            QCOMPARE(*answer, true);
            QCOMPARE(server.requests, 1);
            QCOMPARE(titles(store->events(marchFrom, marchTo)), QStringList{"From the feed"});

            const auto source = *CalendarSource::fromSetting(link);
            const QString copy = store->cacheFileFor(source);
            QVERIFY(copy.startsWith(cacheFolder + "/"));
            QCOMPARE(QFile::permissions(copy) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

            // A new version is noticed at the next fetch.
            QSignalSpy changed(store.get(), &CalendarStore::changed);
            server.body = singleEvent("feed@example.com", "Moved in the feed", "20270310T090000Z");
            store->refreshFeeds();
            QTRY_VERIFY_WITH_TIMEOUT(changed.count() == 1, 10000);
            QCOMPARE(titles(store->events(marchFrom, marchTo)), QStringList{"Moved in the feed"});

            // Failures keep the last good copy; the same failure twice is reported once.
            QSignalSpy settled(store.get(), &IcsCalendarStore::feedsSettled);
            server.status = 500;
            store->refreshFeeds();
            QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 1, 10000);
            store->refreshFeeds();
            QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 2, 10000);
            server.status = 200;
            server.body = "<html>Sign in</html>";
            store->refreshFeeds();
            QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 3, 10000);
            QCOMPARE(changed.count(), 1);
            QCOMPARE(titles(store->events(marchFrom, marchTo)), QStringList{"Moved in the feed"});
            QCOMPARE(logLines.filter("HTTP 500").size(), 1);
            QCOMPARE(logLines.filter("not an iCalendar file").size(), 1);
            for (const QString& line : logLines) {
                QVERIFY2(!line.contains("s3cret"), qPrintable(line));
            }
        }

        // The cached copy serves at once, also when the link does not answer; the fetch gives up in time.
        server.silent = true;
        auto store = storeFor(settings, {link}, false);
        store->setFeedTimeout(300);
        settings.setFlag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey), true);
        QCOMPARE(titles(store->events(marchFrom, marchTo)), QStringList{"Moved in the feed"});
        QCOMPARE(store->accessStatus(), CalendarAccessStatus::fullAccess);
        QSignalSpy settled(store.get(), &IcsCalendarStore::feedsSettled);
        store->refreshFeeds();
        QTRY_VERIFY_WITH_TIMEOUT(settled.count() >= 1, 10000);
        QVERIFY(!store->feedsPending());
        QCOMPARE(logLines.filter("fetch failed").size(), 1);
    }

    void sourcesFromSettings_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("webcal") << "webcal://calendar.example.com/basic.ics" << true << true
                                << "https://calendar.example.com/basic.ics"
                                << "webcal://calendar.example.com/basic.ics";
        QTest::newRow("secret in the path")
            << "https://calendar.google.com/calendar/ical/me%40example.com/private-0123abcd/basic.ics" << true
            << true << "https://calendar.google.com/calendar/ical/me%40example.com/private-0123abcd/basic.ics"
            << "https://calendar.google.com/…/basic.ics";
        QTest::newRow("secrets in user info and query")
            << "https://me:pw@example.com:8443/feed.ics?key=abc" << true << true
            << "https://me:pw@example.com:8443/feed.ics?key=abc"
            << "https://example.com:8443/feed.ics";
        // A token as the last segment, or after it, is no file name and is never shown.
        QTest::newRow("token as the last segment")
            << "https://cloud.example.org/remote.php/dav/public-calendars/Tq8sK2pL9xWz?export" << true << true
            << "https://cloud.example.org/remote.php/dav/public-calendars/Tq8sK2pL9xWz?export"
            << "https://cloud.example.org/…";
        QTest::newRow("published token behind webcal")
            << "webcal://p42-caldav.icloud.com/published/2/MTIzNDU2Nzg5MDEyMzQ1Ng" << true << true
            << "https://p42-caldav.icloud.com/published/2/MTIzNDU2Nzg5MDEyMzQ1Ng"
            << "webcal://p42-caldav.icloud.com/…";
        QTest::newRow("token folder with a trailing slash")
            << "https://host.example.com/private-5ecr3tT0ken/" << true << true
            << "https://host.example.com/private-5ecr3tT0ken/"
            << "https://host.example.com/…";
        QTest::newRow("path parameter after the file name")
            << "https://calendar.example.com/basic.ics;jsessionid=5ecr3tT0ken" << true << true
            << "https://calendar.example.com/basic.ics;jsessionid=5ecr3tT0ken"
            << "https://calendar.example.com/…";
        QTest::newRow("fragment and encoded slash")
            << "https://calendar.example.com/a%2Fb.ics#5ecr3tT0ken" << true << true
            << "https://calendar.example.com/a%2Fb.ics#5ecr3tT0ken"
            << "https://calendar.example.com/…";
        QTest::newRow("home folder") << "~/calendars/work" << true << false
                                     << QDir::homePath() + "/calendars/work"
                                     << QDir::homePath() + "/calendars/work";
        QTest::newRow("file link") << "file:///tmp/a%20b.ics" << true << false << "/tmp/a b.ics"
                                   << "/tmp/a b.ics";
        QTest::newRow("other scheme") << "ftp://example.com/x.ics" << false << false << ""
                                      << "";
        QTest::newRow("link without host") << "https:///x.ics" << false << false << ""
                                           << "";
        QTest::newRow("empty") << "  " << false << false << ""
                               << "";
    }

    void sourcesFromSettings() {
        QFETCH(QString, entry);
        QFETCH(bool, valid);
        QFETCH(bool, isLink);
        QFETCH(QString, location);
        QFETCH(QString, displayName);
        const auto source = CalendarSource::fromSetting(entry);
        QCOMPARE(source.has_value(), valid);
        if (!source) {
            return;
        }
        QCOMPARE(source->kind == CalendarSource::Kind::link, isLink);
        QCOMPARE(isLink ? source->url.toString() : source->path, location);
        QCOMPARE(source->displayName, displayName);
    }
};

int main(int argc, char* argv[]) {
    // Floating times and all-day events are read in local time; the tests pin it to a zone with summer time.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication application(argc, argv);
    IcsCalendarStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icscalendarstore.moc"
