// Benchmarks of the calendar: the alert decision over a day and a third of meetings, and reading a
// 5,000-event calendar with recurrences.
#include "calendar/CalendarMonitor.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "calendar/ics/IcsCalendar.h"
#include "calendar/ics/IcsCalendarStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 2027-03-10T09:00:00Z
const Instant base = Instant::fromSecondsSince1970(1804669200.0);

class FixedClock final : public Clock {
public:
    Instant now() const override { return base; }
};

class ListStore final : public CalendarStore {
public:
    CalendarAccessStatus accessStatus() const override { return CalendarAccessStatus::fullAccess; }
    void requestAccess(std::function<void(bool)> completion) override { completion(true); }
    QList<CalendarEvent> events(Instant, Instant) override { return list; }
    QList<CalendarEvent> list;
};

// A busy calendar: meetings back to back over the 32 hours of the fetch window, half with a Zoom
// invitation text in the notes.
QList<CalendarEvent> busyDay(int count) {
    QList<CalendarEvent> events;
    const double step = (CalendarMonitor::fetchBefore + CalendarMonitor::fetchAfter) / count;
    for (int i = 0; i < count; ++i) {
        CalendarEvent event;
        event.identifier = QStringLiteral("event-%1").arg(i);
        event.start = base - CalendarMonitor::fetchBefore + i * step;
        event.end = *event.start + step - 60;
        event.title = QStringLiteral("Meeting %1").arg(i);
        if (i % 2 == 0) {
            event.notes = QStringLiteral("Hi there, please join the meeting.\n\nJoin Zoom Meeting\n"
                                         "https://us02web.zoom.us/j/8%1?pwd=abcdef\n\nMeeting ID: 8%1")
                              .arg(100000000 + i);
        }
        events.append(event);
    }
    return events;
}

void evaluateWithoutFetch(benchmark::State& state) {
    ListStore store;
    store.list = busyDay(static_cast<int>(state.range(0)));
    FixedClock clock;
    CalendarMonitor monitor(store, clock);
    monitor.checkExistingAccess();
    monitor.evaluate(base);
    double offset = 0;
    for (auto _ : state) {
        // Within the 30-second throttle, as in all but one tick of 30.
        benchmark::DoNotOptimize(monitor.evaluate(base + offset));
        offset = offset > 29 ? 0 : offset + 1;
    }
    state.counters["meetings"] = static_cast<double>(monitor.meetings().size());
}
BENCHMARK(evaluateWithoutFetch)->Arg(32)->Arg(128)->Arg(512);

void evaluateWithFetch(benchmark::State& state) {
    ListStore store;
    store.list = busyDay(static_cast<int>(state.range(0)));
    FixedClock clock;
    CalendarMonitor monitor(store, clock);
    monitor.checkExistingAccess();
    double offset = 0;
    for (auto _ : state) {
        // Every call is more than 30 s after the last: the list is fetched, filtered, linked and sorted.
        offset += 31;
        benchmark::DoNotOptimize(monitor.evaluate(base + offset));
    }
}
BENCHMARK(evaluateWithFetch)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

// 5,000 events: 4,000 single events spread over a year and 1,000 weekly recurring ones in a zone with
// summer time, each recurring event with an excluded and a moved occurrence.
QByteArray largeCalendar() {
    QByteArray text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel bench//EN\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
        "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
        "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    const QDateTime yearStart(QDate(2026, 9, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < 4000; ++i) {
        const QDateTime start = yearStart.addSecs(static_cast<qint64>(i) * 7883);
        text += "BEGIN:VEVENT\r\nUID:single-" + QByteArray::number(i) +
                "@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" +
                start.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nDURATION:PT30M\r\nSUMMARY:Single " +
                QByteArray::number(i) +
                "\r\nDESCRIPTION:Join Microsoft Teams Meeting\\nhttps://teams.microsoft.com/l/meetup-join/"
                "19%3ameeting_x%40thread.v2/"
                "0\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:me@example.com\r\nEND:VEVENT\r\n";
    }
    for (int i = 0; i < 1000; ++i) {
        const QDate first = QDate(2026, 9, 7).addDays(i % 7);
        const QByteArray day = first.toString("yyyyMMdd").toLatin1();
        const QByteArray excluded = first.addDays(14).toString("yyyyMMdd").toLatin1();
        const QByteArray moved = first.addDays(21).toString("yyyyMMdd").toLatin1();
        const QByteArray hour = QByteArray::number(8 + i % 9).rightJustified(2, '0');
        const QByteArray uid = "weekly-" + QByteArray::number(i) + "@example.com";
        text += "BEGIN:VEVENT\r\nUID:" + uid +
                "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:" + day + "T" + hour +
                "0000\r\nDTEND;TZID=Europe/Berlin:" + day + "T" + hour +
                "3000\r\nRRULE:FREQ=WEEKLY\r\nEXDATE;TZID=Europe/Berlin:" + excluded + "T" + hour +
                "0000\r\nSUMMARY:Weekly " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
        text += "BEGIN:VEVENT\r\nUID:" + uid +
                "\r\nDTSTAMP:20260101T000000Z\r\nRECURRENCE-ID;TZID=Europe/Berlin:" + moved + "T" + hour +
                "0000\r\nDTSTART;TZID=Europe/Berlin:" + moved + "T" + hour +
                "1500\r\nDTEND;TZID=Europe/Berlin:" + moved + "T" + hour + "4500\r\nSUMMARY:Weekly " +
                QByteArray::number(i) + " (moved)\r\nEND:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    return text;
}

void parseAndExpandLargeCalendar(benchmark::State& state) {
    const QByteArray text = largeCalendar();
    std::size_t occurrences = 0;
    for (auto _ : state) {
        const auto calendar = IcsCalendar::parse(text, QStringLiteral("bench"), nullptr);
        const auto events = calendar->occurrences(base - CalendarMonitor::fetchBefore,
                                                  base + CalendarMonitor::fetchAfter, {"me@example.com"});
        occurrences = static_cast<std::size_t>(events.size());
        benchmark::DoNotOptimize(events);
    }
    state.counters["occurrences"] = static_cast<double>(occurrences);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(parseAndExpandLargeCalendar)->Unit(benchmark::kMillisecond);

// What a refresh costs once the file is read: the store keeps the parsed file until it changes.
void storeQueryOfLargeCalendar(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/large.ics");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(largeCalendar());
    file.close();
    MemorySettings settings;
    settings.setList(QString::fromLatin1(IcsCalendarStore::sourcesKey), {path});
    settings.setFlag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey), true);
    IcsCalendarStore store(settings, nullptr, folder.path() + QStringLiteral("/cache"));
    store.events(base, base + 1);
    double offset = 0;
    for (auto _ : state) {
        offset += 31;
        benchmark::DoNotOptimize(store.events(base + offset - CalendarMonitor::fetchBefore,
                                              base + offset + CalendarMonitor::fetchAfter));
    }
}
BENCHMARK(storeQueryOfLargeCalendar)->Unit(benchmark::kMillisecond);

} // namespace
