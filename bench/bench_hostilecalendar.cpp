#include "calendar/ics/IcsCalendar.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray calendarWith(const QByteArray& eventLines) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel bench//EN\r\nBEGIN:VEVENT\r\nUID:hostile\r\n"
           "DTSTAMP:20260101T000000Z\r\nDTSTART:20260301T090000Z\r\nDURATION:PT1M\r\nSUMMARY:Hostile\r\n" +
           eventLines + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Reading a calendar whose one line is this many megabytes long.
void parseLongLine(benchmark::State& state) {
    const QByteArray text = calendarWith("DESCRIPTION:" + QByteArray(state.range(0) << 20, 'x') + "\r\n");
    for (auto _ : state) {
        auto calendar = IcsCalendar::parse(text, QStringLiteral("bench"), nullptr);
        benchmark::DoNotOptimize(calendar);
    }
}
BENCHMARK(parseLongLine)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Reading a calendar of 300,000 nested components.
void parseDeepNesting(benchmark::State& state) {
    QByteArray text = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 300000; ++i) {
        text += "BEGIN:VEVENT\r\n";
    }
    for (auto _ : state) {
        auto calendar = IcsCalendar::parse(text, QStringLiteral("bench"), nullptr);
        benchmark::DoNotOptimize(calendar);
    }
}
BENCHMARK(parseDeepNesting)->Unit(benchmark::kMillisecond);

// One day's window of a rule whose days never or seldom come, read fresh each time.
void expandRareRule(benchmark::State& state, const char* rule, const char* day) {
    const QByteArray text = calendarWith(QByteArray("RRULE:") + rule + "\r\n");
    const Instant from = *Instant::parseIso(QString::fromLatin1(day) + QStringLiteral("T00:00:00Z"));
    for (auto _ : state) {
        auto calendar = IcsCalendar::parse(text, QStringLiteral("bench"), nullptr);
        auto occurrences = calendar->occurrences(from, from + 86400.0, {});
        benchmark::DoNotOptimize(occurrences);
    }
}
BENCHMARK_CAPTURE(expandRareRule, secondsOf30February, "FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30", "2026-03-02")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(expandRareRule, minutesOfLeapDay, "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=29;BYHOUR=9",
                  "2028-02-29")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(expandRareRule, daysOf30February, "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", "2026-03-02")
    ->Unit(benchmark::kMillisecond);

} // namespace
