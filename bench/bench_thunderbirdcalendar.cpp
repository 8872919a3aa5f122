// Reading Thunderbird's calendars: a profile whose calendar holds 5,000 events, 500 of them weekly meetings
// with a moved occurrence and three attendees each, read whole (what each change in Thunderbird costs the
// store's thread), and the occurrences of one week from what was read (what the monitor asks for).
#include "calendar/ics/IcsCalendar.h"
#include "calendar/thunderbird/ThunderbirdCalendarReader.h"
#include "calendar/thunderbird/ThunderbirdFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int singleEvents = 4500;
constexpr int weeklyMeetings = 500;

QString makeProfile(const QTemporaryDir& home) {
    const QString profile = ThunderbirdFixture::writeProfiles(home.filePath(QStringLiteral(".thunderbird")),
                                                              {"bench.default-release"});
    ThunderbirdFixture::writePrefs(profile, {R"("calendar.registry.work.name", "Work")",
                                             R"("calendar.registry.work.type", "storage")",
                                             R"("mail.identity.id1.useremail", "me@example.com")"});
    sqlite3* db = ThunderbirdFixture::createDatabase(
        QDir(profile).filePath(QStringLiteral("calendar-data/local.sqlite")), 23, true);
    ThunderbirdFixture::execute(db, "BEGIN");
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime first(QDate(2026, 1, 5), QTime(8, 0), berlin);
    for (int i = 0; i < singleEvents; ++i) {
        ThunderbirdFixture::Event event;
        event.calendarId = QStringLiteral("work");
        event.id = QStringLiteral("single-%1@example.com").arg(i);
        event.title = QStringLiteral("Meeting %1").arg(i);
        event.start = first.addSecs(qint64(i) * 7000);
        event.end = event.start.addSecs(1800);
        event.zone = QStringLiteral("Europe/Berlin");
        ThunderbirdFixture::insertEvent(db, event);
        ThunderbirdFixture::insertProperty(db, event.calendarId, event.id, QStringLiteral("LOCATION"),
                                           QStringLiteral("https://meet.example.com/%1").arg(i));
    }
    for (int i = 0; i < weeklyMeetings; ++i) {
        ThunderbirdFixture::Event weekly;
        weekly.calendarId = QStringLiteral("work");
        weekly.id = QStringLiteral("weekly-%1@example.com").arg(i);
        weekly.title = QStringLiteral("Weekly %1").arg(i);
        weekly.start = first.addDays(i % 5).addSecs(3600 * (i % 9));
        weekly.end = weekly.start.addSecs(1800);
        weekly.zone = QStringLiteral("Europe/Berlin");
        weekly.recurs = true;
        weekly.hasExceptions = true;
        ThunderbirdFixture::insertEvent(db, weekly);
        ThunderbirdFixture::Event moved = weekly;
        moved.recurs = false;
        moved.hasExceptions = false;
        moved.recurrenceId = weekly.start.addDays(21);
        moved.recurrenceIdZone = QStringLiteral("Europe/Berlin");
        moved.start = weekly.start.addDays(22);
        moved.end = moved.start.addSecs(1800);
        ThunderbirdFixture::insertEvent(db, moved);
        ThunderbirdFixture::insertRecurrence(db, weekly.calendarId, weekly.id,
                                             QStringLiteral("RRULE:FREQ=WEEKLY"));
        for (const char* address : {"me@example.com", "ann@example.com", "bob@example.com"}) {
            ThunderbirdFixture::insertAttendee(
                db, weekly.calendarId, weekly.id, std::nullopt,
                QStringLiteral("ATTENDEE;PARTSTAT=ACCEPTED:mailto:%1").arg(QLatin1String(address)));
        }
    }
    ThunderbirdFixture::execute(db, "COMMIT");
    sqlite3_close(db);
    return profile;
}

void readWholeProfile(benchmark::State& state) {
    const QTemporaryDir home;
    makeProfile(home);
    std::size_t events = 0;
    for (auto _ : state) {
        const ThunderbirdSnapshot snapshot = ThunderbirdCalendarReader::read(home.path(), true, nullptr);
        events = snapshot.events.size();
        benchmark::DoNotOptimize(events);
    }
    state.counters["calendars"] = double(events);
}
BENCHMARK(readWholeProfile)->Unit(benchmark::kMillisecond);

void oneWeekOfOccurrences(benchmark::State& state) {
    const QTemporaryDir home;
    makeProfile(home);
    const ThunderbirdSnapshot snapshot = ThunderbirdCalendarReader::read(home.path(), true, nullptr);
    const auto calendar = snapshot.events.value(snapshot.calendars.value(0).identifier);
    const Instant from = *Instant::parseIso(QStringLiteral("2026-03-02T00:00:00Z"));
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<CalendarEvent> week = calendar->occurrences(from, from + 7 * 86400.0, {"me@example.com"});
        found = week.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["occurrences"] = double(found);
}
BENCHMARK(oneWeekOfOccurrences)->Unit(benchmark::kMillisecond);

} // namespace
